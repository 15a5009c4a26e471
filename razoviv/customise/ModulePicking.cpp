// Quicker ways to the module lists: a folder typed or pasted above the local browser, and
// files dropped on a list from the desktop or a file manager.
#include "razoviv/RazovivMainForm.h"

#include "common/Files.h"
#include "common/PathText.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/FileView.h"
#include "ui/Prompt.h"

namespace kelvra::razoviv {

void TMainForm::ShowFolderInPathField() {
    ui::Edit& field = AddModules.EditFolderPath;
    field.SetText(AddModules.JvDirectoryListBox2.Directory());
    // The end of a long path names the folder: that part stays in view.
    const int length = GetWindowTextLengthW(field.Handle());
    SendMessageW(field.Handle(), EM_SETSEL, length, length);
    SendMessageW(field.Handle(), EM_SCROLLCARET, 0, 0);
}

void TMainForm::EditFolderPathTaken(bool told) {
    AddModulesPage& a = AddModules;
    std::string typed = TypedPath(a.EditFolderPath.Text());
    // A name without drive or server is one below the folder shown.
    const bool absolute = (typed.size() >= 2 && typed[1] == ':') || typed.rfind("\\\\", 0) == 0;
    if (!typed.empty() && !absolute)
        typed = JoinPath(a.JvDirectoryListBox2.Directory(), typed);
    if (typed.empty() || typed == a.JvDirectoryListBox2.Directory()) {
        ShowFolderInPathField();
        return;
    }
    if (FolderExists(typed)) {
        a.JvDirectoryListBox2.SetDirectory(typed);
    } else if (FileExists(typed)) {
        // A file's path, pasted from a file manager: its folder, with the file picked.
        a.JvDirectoryListBox2.SetDirectory(FolderOf(typed));
        a.JvFileListBox2.SelectName(FileNameOf(typed));
    } else {
        if (told && typed == refusedFolder_)
            return;
        refusedFolder_ = typed;
        ui::ShowMessage(Handle(),
                        "The folder " + typed +
                            " does not exist.\r\nType or paste the path of an existing folder.",
                        std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        SetFocus(a.EditFolderPath.Handle());
        SendMessageW(a.EditFolderPath.Handle(), EM_SETSEL, 0, -1);
        return;
    }
    refusedFolder_.clear();
    ShowFolderInPathField();
}

void TMainForm::FilesDroppedOnList(ui::ListBox& list, const std::vector<std::string>& paths) {
    // The rules of the view the list is filled from: its mask, and files only.
    const std::string mask = AddModules.JvFileListBox2.Mask();
    std::vector<std::string> files;
    std::string skipped;
    for (const std::string& path : paths) {
        if (FileExists(path) && ui::MatchesMask(FileNameOf(path), mask))
            files.push_back(path);
        else
            skipped += (skipped.empty() ? "" : ", ") + FileNameOf(path);
    }
    AddFilesToList(list, files);
    if (!skipped.empty())
        JvStatusBar1.SetSimpleText("Not added, not a file of " + mask + ": " + skipped);
}

} // namespace kelvra::razoviv
