// Mounting and unmounting images with the external tools, and the buttons of "Select source"
// that follow the mount state.
#include "razoviv/RazovivMainForm.h"

#include "common/PathText.h"
#include "common/ExecAndWait.h"
#include "common/FileChecks.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "razoviv/shell/StartupRules.h"
#include "common/SystemInfo.h"
#include "razoviv/source/ImageOnDrive.h"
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
    otherImageDrive_ = '\0';
    if (drive == '\0' || imagePath.empty() || SourceMode == smCdRom)
        return;
    const ImageTool tool = ToolOf(SourceMode);
    if (tool == ImageTool::DaemonTools)
        UnmountImage(drive);
    else if (ImageMounted)
        // Only our own image goes: the letter may be another program's drive by now.
        UnmountImage(MountDrive);
    const std::string shortPath = ShortPathOf(imagePath);
    if (!PassableToTools(shortPath))
        return; // the mount request has said why
    const std::string program =
        tool == ImageTool::DaemonTools ? DaemonToolsExe : ProgramFolder() + "FileDisk.exe";
    ui::DriveCombo& sourceDrives = RemoveModules.JvDriveCombo1;

    if (tool == ImageTool::DaemonTools) {
        const DriveReadiness before = ProbeDrives();
        ExecAndWait(program, MountParameters(tool, shortPath, drive), SW_HIDE, true,
                    kToolTimeLimitSeconds);
        Sleep(200);
        ImageMounted = true;
        // The image went into one of the tool's own drives: one that changed and shows it.
        const char found = FirstChangedDrive(
            before, ProbeDrives(), [&](char letter) { return DriveHoldsImage(letter, imagePath); });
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

    // Another wizard may hold the letter, or take it while we mount: then the tool refuses
    // it, or the drive shows the other image, and the next free letter is tried. A drive is
    // ours only when it shows our image.
    ImageMounted = false;
    std::uint32_t tried = 0;
    for (int i = 0; i < kMountLetterTries; ++i) {
        const char letter = MountLetter(sysinfo::DrivesInUse() | tried, drive);
        if (letter == '\0')
            return;
        tried |= std::uint32_t{1} << (letter - 'A');
        ExecAndWait(program, MountParameters(tool, shortPath, letter), SW_HIDE, true,
                    kToolTimeLimitSeconds);
        Sleep(200);
        if (!(sysinfo::DrivesInUse() & (std::uint32_t{1} << (letter - 'A'))))
            return; // the tool failed
        if (!DriveHoldsImage(letter, imagePath)) {
            otherImageDrive_ = letter;
            continue;
        }
        // Selecting works only when the drive is a fixed, network or CD drive.
        sourceDrives.Refresh();
        const bool listed = sourceDrives.SetDrive(letter);
        sourceDrives.Refresh();
        if (!listed) {
            otherImageDrive_ = letter;
            continue;
        }
        otherImageDrive_ = '\0';
        ImageMounted = true;
        MountDrive = letter;
        SourceDrive = letter;
        return;
    }
}

void TMainForm::UnmountImage(char drive) {
    if (drive == '\0')
        return;
    // The source-side lists let go of the image's drive first.
    RemoveModules.JvDriveCombo1.SetDrive(SystemDrive);
    RemoveModules.JvDriveCombo1.Refresh();
    const bool ours = drive == kAllImages || (ImageMounted && drive == MountDrive);
    if (SourceMode == smDaemonTools || (SourceMode == smFileDisk && ours)) {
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
        Source.JvFilenameEditISOFilename.Focus();
        return;
    }
    if (SourceMode != smCdRom && !IsIsoImage(image)) {
        // A mount tool would fail slowly and blame its driver.
        JvStatusBar1.SetSimpleText(std::string(kMountFailedStatus));
        ApplyMountControls(*this, AfterFailedMount(ReadMountControls(*this)));
        ui::ShowMessage(Handle(), NotIsoImageMessage(image), caption, MB_OK | MB_ICONERROR);
        Source.JvFilenameEditISOFilename.Focus();
        return;
    }
    const ImageTool tool = ToolOf(SourceMode);
    const std::string fileName = FileNameOf(image);
    const char letter = tool == ImageTool::FileDisk && !ImageMounted
                            ? MountLetter(sysinfo::DrivesInUse(), MountDrive)
                            : MountDrive;
    JvStatusBar1.SetSimpleText(MountingStatus(tool, fileName, letter));
    MountImage(letter, image);

    if (ImageMounted) {
        const char imageDrive =
            tool == ImageTool::FileDisk ? MountDrive : RemoveModules.JvDriveCombo1.Drive();
        DetectDistroKind(imageDrive);
        JvStatusBar1.SetSimpleText(DistroKind != dkNone ? MountedStatus(fileName, imageDrive)
                                                   : MountedNotVrelStatus(fileName, imageDrive));
        ApplyMountControls(*this,
                           AfterMount(ReadMountControls(*this),
                                      {tool, DistroKind != dkNone, JvWizardInteriorPage7.Enabled(),
                                       JvWizardInteriorPage9.Enabled()}));
        if (DistroKind == dkNone) {
            ui::ShowMessage(Handle(), NotVrelImageMessage(image), caption, MB_OK | MB_ICONERROR);
            Source.JvFilenameEditISOFilename.Focus();
        }
        return;
    }
    if (otherImageDrive_ != '\0') {
        // The tool worked; the letters were taken. No driver to install, nothing to retry.
        JvStatusBar1.SetSimpleText(std::string(kMountFailedStatus));
        ApplyMountControls(*this, AfterFailedMount(ReadMountControls(*this)));
        ui::ShowMessage(Handle(), OtherImageMessage(image, otherImageDrive_), caption,
                        MB_OK | MB_ICONERROR);
        Source.JvFilenameEditISOFilename.Focus();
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
