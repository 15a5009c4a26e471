#include "FolderEdit.h"

#include "Prompt.h"

namespace kelvra::ui {

namespace {
constexpr int kButtonWidth = 21;
}

void FolderEdit::Create(const Place& place, const std::string& browserTitle) {
    title_ = browserTitle;
    // As the file-name field: one child window holds the edit and the button.
    CreateContainer(place.parent->Handle(), place.x, place.y, place.w, place.h, WS_VISIBLE);
    Attach(Container::Handle(), place.parent);

    edit_.Create(At(0, 0, place.w - kButtonWidth - 1, place.h), {}, ES_READONLY);
    edit_.SetAnchors(kAnchorStretchX);
    edit_.OnChange = [this] {
        if (OnChange)
            OnChange();
    };
    button_.Create(At(place.w - kButtonWidth, 0, kButtonWidth, place.h), "...");
    button_.SetAnchors(kAnchorTopRight);
    button_.OnClick = [this] { Browse(); };
}

void FolderEdit::SetHint(const std::string& hint) {
    Control::SetHint(hint);
    edit_.SetHint(hint);
    button_.SetHint(hint);
}

void FolderEdit::SetEnabled(bool enabled) {
    Control::SetEnabled(enabled);
    edit_.SetEnabled(enabled);
    button_.SetEnabled(enabled);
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
