// Root copy and wallpaper: the workspace's rootcopy folder, filled from the user's folder
// alone (Replace) or from the source image's rootcopy folder and the user's (Merge), and the
// wallpaper files that a chosen picture stands in for.
#include "common/Unicode.h"
#include "razoviv/customise/CustomiseInternal.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "razoviv/customise/RootCopyQuestion.h"
#include "razoviv/customise/RootCopyRules.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/Prompt.h"

#include <shellapi.h>

namespace kelvra::razoviv {

namespace {

// The source image's rootcopy folder; nothing when no drive holds the source.
std::string OriginalRootCopy(char drive) {
    return drive == '\0' ? std::string() : std::string(1, drive) + ":\\rootcopy";
}

} // namespace

std::string RootCopyBrowserStart(TMainForm& form) {
    return form.AddModules.JvDirectoryListBox2.Directory();
}

bool TMainForm::ShellCopyFiles(const std::string& source, const std::string& target) {
    // FOF_FILESONLY only concerns wildcards, of which this list has none; some shells (Wine's)
    // take it as leave out every subfolder, which would drop most of a rootcopy tree.
    return ShellCopySucceeded(ShellCopy(nullptr, source, target, FOF_SILENT | FOF_NOCONFIRMATION));
}

bool TMainForm::CopyOriginalRootCopy(char drive) {
    RemoveFolder(WorkRootCopyDir);
    const std::string original = OriginalRootCopy(drive);
    // Some shells (Wine's) answer 0 also for a copy that failed half-way: the copy must also
    // hold as many bytes as the original.
    if (!original.empty() && FolderExists(original) &&
        (!ShellCopyFiles(original, WorkDir + "\\") ||
         TreeSize(WorkRootCopyDir) != TreeSize(original))) {
        ui::ShowMessage(Handle(),
                        "The original rootcopy folder could not been copied..\r\nThe rootcopy "
                        "folder is to big or it contains none standard filenames",
                        std::string(kMessageCaption), MB_OK | MB_ICONWARNING);
        RemoveFolder(WorkRootCopyDir);
        RootCopyPresent = false;
        return false;
    }
    RootCopyPresent = TreeSize(WorkRootCopyDir) > 0;
    return true;
}

void TMainForm::JvDirectoryRootCopyBeforeDialog() {
    RootCopyDialogDir = BootOptions.JvDirectoryRootCopy.Folder();
}

void TMainForm::JvDirectoryRootCopyChange() {
    const std::string chosen = BootOptions.JvDirectoryRootCopy.Folder();
    if (chosen.empty())
        return;
    JvWizardInteriorPage5.SetBackAndNextEnabled(false);
    const char drive = SourceTreeDrive();
    if (chosen != WorkRootCopyDir) {
        const std::string original = OriginalRootCopy(drive);
        if (TreeSize(original) > 0) {
            const int answer = AskRootCopyQuestion(Handle());
            if (answer == kRootCopyReplace || answer == kRootCopyMerge)
                RootCopyMerge = answer == kRootCopyMerge; // kept for a saved project
            if (answer == kRootCopyReplace) {
                JvStatusBar1.SetSimpleTextNow("Remove the original rootcopy files and folders. Please wait...");
                RemoveFolder(WorkRootCopyDir);
                JvStatusBar1.SetSimpleTextNow("Add the NEW rootcopy files and folders....");
                ShellCopyFiles(chosen, WorkRootCopyDir);
            } else if (answer == kRootCopyMerge) {
                JvStatusBar1.SetSimpleTextNow("Inspecting the original " + original + " files. Please wait...");
                if (!CopyOriginalRootCopy(drive)) {
                    // The image then keeps its own rootcopy folder, whatever the workspace holds.
                    BootOptions.JvDirectoryRootCopy.SetEnabled(false);
                } else {
                    JvStatusBar1.SetSimpleTextNow("All rootcopy files OK!");
                    Sleep(1000);
                }
                JvStatusBar1.SetSimpleTextNow("Add the NEW and overwrite the original rootcopy files and "
                                  "folders. Please wait...");
                CopyFolderContent(chosen, WorkRootCopyDir);
            } else {
                // Itself a change of the field: the handler runs for the earlier folder first.
                BootOptions.JvDirectoryRootCopy.SetFolder(RootCopyDialogDir);
            }
        } else {
            JvStatusBar1.SetSimpleTextNow("Add the NEW rootcopy files and folders. Please wait...");
            RemoveFolder(WorkRootCopyDir);
            ShellCopyFiles(chosen, WorkRootCopyDir);
        }
    }
    BootOptions.JvFilenameEditWallpaper.SetFileName({});
    JvWizardInteriorPage5.SetBackAndNextEnabled(true);
    RootCopyPresent = TreeSize(WorkRootCopyDir) > 0;
}

void TMainForm::JvFilenameEditWallpaperAfterDialog() {
    for (std::string_view name : kWallpaperNames) {
        const std::wstring path = Widen(WorkDir + std::string(name));
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            DeleteFileW(path.c_str());
    }
}

} // namespace kelvra::razoviv
