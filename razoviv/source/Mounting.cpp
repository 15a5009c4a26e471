// Mounting and unmounting images with the external tools, and the buttons of "Select source"
// that follow the mount state.
#include "razoviv/RazovivMainForm.h"

#include "common/BatchText.h"
#include "common/ExecAndWait.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "razoviv/shell/StartupRules.h"
#include "razoviv/source/MountRules.h"
#include "ui/Prompt.h"

#include <stdexcept>
#include <string>

namespace kelvra::razoviv {

namespace {

constexpr std::int32_t kToolTimeLimitSeconds = 10;

ImageTool ToolOf(TSourceMode mode) {
    return mode == smDaemonTools ? ImageTool::DaemonTools : ImageTool::FileDisk;
}

// The 8.3 form where the file system has one; otherwise the path as it is.
std::string ShortPathOf(const std::string& path) {
    std::string shortForm = ShortFormOf(path);
    return shortForm.empty() ? path : shortForm;
}

// The tools read their command line in the ANSI code page: a character that has no
// counterpart there would reach them as another one, and they would look for another file.
bool PassableToTools(const std::string& path) {
    try {
        ToAnsi(path);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Which of D: to Z: can tell their total size. The system shows no "insert a disk" box for
// an empty drive; the mode stays so afterwards.
DriveReadiness ProbeDrives() {
    DriveReadiness ready{};
    for (size_t i = 0; i < ready.size(); ++i) {
        const wchar_t root[] = {static_cast<wchar_t>(kFirstProbedDrive + i), L':', L'\\', 0};
        ULARGE_INTEGER total{};
        ready[i] = GetDiskFreeSpaceExW(root, nullptr, &total, nullptr) != FALSE;
        SetErrorMode(SEM_FAILCRITICALERRORS);
    }
    return ready;
}

MountControls ReadMountControls(TMainForm& f) {
    MountControls c;
    c.mount = f.Source.JvXPButtonMount.Enabled();
    c.umount = f.Source.JvXPButtonUMount.Enabled();
    c.umountAll = f.Source.JvXPButtonuMountAll.Enabled();
    c.sourceTypes = f.Source.JvRadioGroupMode.Enabled();
    c.next = f.JvWizardInteriorPage2.ButtonEnabled(ui::WizardButton::Next);
    c.burnThisIso = f.Source.JvXPButtonBurnThisISO.Visible();
    c.isoToUsb = f.Source.JvXPButtonISOToUSB.Visible();
    return c;
}

void ApplyMountControls(TMainForm& f, const MountControls& c) {
    f.Source.JvXPButtonMount.SetEnabled(c.mount);
    f.Source.JvXPButtonUMount.SetEnabled(c.umount);
    f.Source.JvXPButtonuMountAll.SetEnabled(c.umountAll);
    f.UpdateSourceChoices(c.sourceTypes);
    f.JvWizardInteriorPage2.SetButtonEnabled(ui::WizardButton::Next, c.next);
    f.Source.JvXPButtonBurnThisISO.SetVisible(c.burnThisIso);
    f.Source.JvXPButtonISOToUSB.SetVisible(c.isoToUsb);
}

} // namespace

void TMainForm::MountImage(char drive, const std::string& imagePath) {
    if (drive == '\0' || imagePath.empty() || SourceMode == smCdRom)
        return;
    UnmountImage(drive);
    const std::string shortPath = ShortPathOf(imagePath);
    if (!PassableToTools(shortPath))
        return; // the mount request has said why
    const ImageTool tool = ToolOf(SourceMode);
    const std::string program =
        tool == ImageTool::DaemonTools ? DaemonToolsExe : ProgramFolder() + "FileDisk.exe";
    ui::DriveCombo& sourceDrives = RemoveModules.JvDriveCombo1;

    DriveReadiness before{};
    if (tool == ImageTool::DaemonTools)
        before = ProbeDrives();
    ExecAndWait(program, MountParameters(tool, shortPath, drive), SW_HIDE, true,
                kToolTimeLimitSeconds);
    Sleep(200);
    ImageMounted = true;

    if (tool == ImageTool::DaemonTools) {
        // The image went into one of the tool's own drives; it is the one that changed.
        const char found = FirstChangedDrive(before, ProbeDrives());
        if (found == '\0') {
            ImageMounted = false;
            return;
        }
        sourceDrives.Refresh();
        sourceDrives.SetDrive(found);
        SourceDrive = found;
        sourceDrives.Refresh();
        return;
    }
    // Selecting works only when the drive now exists as a fixed, network or CD drive.
    sourceDrives.Refresh();
    sourceDrives.SetDrive(drive);
    sourceDrives.Refresh();
}

void TMainForm::UnmountImage(char drive) {
    if (drive == '\0')
        return;
    // The source-side lists let go of the image's drive first.
    RemoveModules.JvDriveCombo1.SetDrive(SystemDrive);
    RemoveModules.JvDriveCombo1.Refresh();
    if (SourceMode != smCdRom) {
        const ImageTool tool = ToolOf(SourceMode);
        const std::string program =
            tool == ImageTool::DaemonTools ? DaemonToolsExe : ProgramFolder() + "FileDisk.exe";
        ExecAndWait(program, UnmountParameters(tool, drive), SW_HIDE, true, kToolTimeLimitSeconds);
        Sleep(500);
    }
    ImageMounted = false;
}

void TMainForm::JvXPButtonMountClick() {
    ++MountAttempts;
    UpdateSourceChoices(true);
    const std::string image = Source.JvFilenameEditISOFilename.FileName();
    const std::string caption(kMessageCaption);
    if (image.empty()) {
        ui::ShowMessage(Handle(), std::string(kNoImageMessage), caption,
                        MB_OK | MB_ICONINFORMATION);
        SetFocus(Source.JvFilenameEditISOFilename.Field().Handle());
        return;
    }
    if (SourceMode != smCdRom && !PassableToTools(ShortPathOf(image))) {
        // No tool could find it under that name; retrying or blaming the driver won't help.
        JvStatusBar1.SetSimpleText(std::string(kMountFailedStatus));
        ui::ShowMessage(Handle(), UnpassablePathMessage(image), caption, MB_OK | MB_ICONERROR);
        return;
    }
    const ImageTool tool = ToolOf(SourceMode);
    const std::string fileName = FileNameOf(image);
    JvStatusBar1.SetSimpleText(MountingStatus(tool, fileName, MountDrive));
    MountImage(MountDrive, image);

    const bool mounted =
        tool == ImageTool::FileDisk
            ? MountDrive != '\0' && RemoveModules.JvDriveCombo1.Drive() == MountDrive
            : ImageMounted;
    if (mounted) {
        const char imageDrive =
            tool == ImageTool::FileDisk ? MountDrive : RemoveModules.JvDriveCombo1.Drive();
        JvStatusBar1.SetSimpleText(MountedStatus(fileName, imageDrive));
        DetectDistroKind(imageDrive);
        ApplyMountControls(*this,
                           AfterMount(ReadMountControls(*this),
                                      {tool, DistroKind != 0, JvWizardInteriorPage7.Enabled(),
                                       JvWizardInteriorPage9.Enabled()}));
        if (DistroKind == 0)
            ui::ShowMessage(Handle(), NotVrelImageMessage(image), caption, MB_OK | MB_ICONERROR);
        return;
    }

    const bool installerFinished =
        ExecAndWait(ProgramFolder() + "INSTDRVW.EXE", std::string(kDriverInstallerParameters),
                    SW_HIDE, true, kToolTimeLimitSeconds);
    if (RepeatMountRequest(installerFinished, MountAttempts)) {
        JvXPButtonMountClick(); // its outcome is final
        return;
    }
    JvStatusBar1.SetSimpleText(std::string(kMountFailedStatus));
    ApplyMountControls(*this, AfterFailedMount(ReadMountControls(*this)));
    ui::ShowMessage(Handle(), MountFailedMessage(tool), caption, MB_OK | MB_ICONERROR);
}

void TMainForm::JvXPButtonUMountClick() {
    JvStatusBar1.SetSimpleText(std::string(kUnmountingStatus));
    UnmountImage(MountDrive);
    ApplyMountControls(*this, AfterUmount(ReadMountControls(*this)));
    JvStatusBar1.SetSimpleText(std::string(kUnmountedStatus));
}

void TMainForm::JvXPButtonuMountAllClick() {
    JvStatusBar1.SetSimpleText(std::string(kUnmountingAllStatus));
    UnmountImage(kAllImages);
    ApplyMountControls(*this, AfterUmountAll(ReadMountControls(*this)));
    JvStatusBar1.SetSimpleText(std::string(kUnmountedStatus));
}

void TMainForm::JvFilenameEditISOFilenameButtonClick() {
    // A new image is never chosen while the old one is mounted.
    if (ImageMounted)
        JvXPButtonUMountClick();
}

} // namespace kelvra::razoviv
