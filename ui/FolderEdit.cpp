/*
 * A read-only folder field whose Browse opens the folder browser through Prompts, starting at
 * InitialFolder's answer or the shown folder, and sets only a different choice.
 */
#include "FolderEdit.h"

#include "Prompt.h"

namespace kelvra::ui {

void FolderEdit::Create(const Place& place, const std::string& browserTitle) {
    title_ = browserTitle;
    CreateField(place, ES_READONLY);
}

void FolderEdit::Browse() {
    if (OnBeforeDialog)
        OnBeforeDialog();
    std::string start = InitialFolder ? InitialFolder() : Folder();
    std::optional<std::string> chosen =
        Prompts().ChooseFolder(GetAncestor(Handle(), GA_ROOT), title_, start);
    if (chosen && *chosen != Folder())
        SetFolder(*chosen);
}

} // namespace kelvra::ui
