// Next on "Select source": without a usable source the wizard stays; otherwise the module
// pages are pointed at the source tree and its layout.
#include "razoviv/RazovivMainForm.h"

#include "common/PathText.h"
#include "razoviv/customise/ModulesRules.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/Prompt.h"

namespace kelvra::razoviv {

void TMainForm::JvWizardInteriorPage2NextButtonClick(bool& /*stop*/) {
    JvStatusBar1.SetSimpleText("");
    // The wizard's own step forward from the page before lands on this page again.
    auto stayOnPage = [this](const char* message) {
        ui::ShowMessage(Handle(), message, std::string(kMessageCaption),
                        MB_OK | MB_ICONINFORMATION);
        JvWizard1.SetActivePage(JvWizardInteriorPage1);
    };
    auto showSourceFolder = [this](char drive) {
        if (drive)
            RemoveModules.JvDirectoryListBox1.SetDirectory(std::string(1, drive) + ":\\Modules");
    };

    if (SourceMode == smFileDisk || SourceMode == smDaemonTools) {
        const std::string image = Source.JvFilenameEditISOFilename.FileName();
        if (image.empty()) {
            stayOnPage("Please select an ISO file first or download one from the internet..");
            return;
        }
        if (!ImageMounted)
            JvXPButtonMountClick();
        // Without our image at a drive the module pages would show whatever that letter
        // holds (another program's image, nothing). The mount request has said why.
        if (!ImageMounted) {
            JvWizard1.SetActivePage(JvWizardInteriorPage1);
            return;
        }
        // A mounted image that is not a Vrel image goes on; the lists follow DistroKind.
        showSourceFolder(SourceMode == smFileDisk ? MountDrive
                                                  : RemoveModules.JvDriveCombo1.Drive());
        AddModules.JvDirectoryListBox2.SetDirectory(FolderOf(image));
        UpdateSizeGauge();
    } else {
        const char disc = Source.JvDriveComboCDROM.Drive();
        DetectDistroKind(disc);
        if (DistroKind == dkNone) {
            stayOnPage("Please insert a Vrel CD-Rom in the selected CD/DVD drive.");
            return;
        }
        RemoveModules.JvDriveCombo1.Refresh();
        RemoveModules.JvDriveCombo1.SetDrive(disc);
        showSourceFolder(disc);
        // The disc's own size, as an image's is measured.
        UpdateSizeGauge();
    }

    for (ui::FileView* view : {&RemoveModules.JvFileListBox1, &AddModules.JvFileListBox2})
        view->SetMask(SourceMask(DistroKind, view->Mask()));
}

} // namespace kelvra::razoviv
