// The "Create Kelvra stick" page: the target drive and its warning, the checks of Create USB
// Stick, the format gate, and the run of CreateUSB.bat with its log.
#include "razoviv/RazovivMainForm.h"
#include "common/Files.h"

#include "common/ExecAndWait.h"
#include "common/FileChecks.h"
#include "common/FileDigest.h"
#include "common/Folders.h"
#include "common/PathText.h"
#include "common/RunStatus.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "razoviv/shell/StartupRules.h"
#include "common/SystemInfo.h"
#include "razoviv/burn/BurnRules.h"
#include "razoviv/usb/FormatGate.h"
#include "razoviv/usb/KeptDrives.h"
#include "razoviv/usb/StickDrive.h"
#include "razoviv/usb/UsbRules.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <cstdint>
#include <stdexcept>

namespace kelvra::razoviv {

namespace {

// Every file below the folder (ending in a backslash), with paths relative to it.
void ListTree(const std::wstring& folder, const std::string& prefix, std::vector<TreeFile>& out) {
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW& data) {
        const std::string path = prefix + Narrow(data.cFileName);
        if (IsFolderEntry(data))
            ListTree(folder + data.cFileName + L"\\", path + "\\", out);
        else
            out.push_back({path, SizeOfEntry(data)});
    });
}

std::vector<UINT> UsbDriveTypes(bool expert) {
    if (expert)
        return {DRIVE_REMOVABLE, DRIVE_FIXED};
    return {DRIVE_REMOVABLE};
}

void Inform(HWND owner, const std::string& text, UINT icon) {
    ui::ShowMessage(owner, text, std::string(kMessageCaption), MB_OK | icon);
}

// The mount functions take their tool from SourceMode; a CD source borrows an image tool for
// the stick's image.
class SourceModeAs {
  public:
    SourceModeAs(TSourceMode& mode, TSourceMode as) : mode_(mode), saved_(mode) { mode = as; }
    ~SourceModeAs() { mode_ = saved_; }
    SourceModeAs(const SourceModeAs&) = delete;
    SourceModeAs& operator=(const SourceModeAs&) = delete;

  private:
    TSourceMode& mode_;
    TSourceMode saved_;
};

std::string DriveName(char letter) {
    return std::string(1, letter) + ":";
}

} // namespace

void TMainForm::CreateUsbPage() {
    ui::WizardPage& page = JvWizardInteriorPage9;
    UsbPage& u = Usb;
    u.JvGroupBox13.Create(page.At(24, 112, 473, 65), "Select USB d&rive:");
    // The form is created before FormCreate reads the switch; the switch is the same.
    // Wide enough for a letter, an 11-character label and a size.
    u.JvDriveComboUSB.Create(u.JvGroupBox13.At(16, 24, 240, 21),
                             UsbDriveTypes(IsExpertSwitch(environment_.arguments)));
    u.JvDriveComboUSB.Offer = [this](char letter) { return !IsKeptStickTarget(letter); };
    // Which stick is which: a user tells them by label and size, not by letter.
    u.JvDriveComboUSB.Describe = [](char letter) {
        return DriveEntryText(QueryDriveFacts(letter));
    };
    u.JvDriveComboUSB.Refresh();
    u.JvDriveComboUSB.SetHint("Select your USB drive..");
    u.JvDriveComboUSB.OnChange = [this] {
        JvDriveComboUSBChange();
        // Once there is an estimate, the module pages measure it against this stick.
        if (!AddModules.sizeFits.Text().empty())
            ShowSizeFits(EstimateImageSize());
    };

    // Two lines: the warning names the drive with its label and size.
    u.JvBehaviorLabelUSBWarning.Create(
        page.At(24, 184, 473, 36),
        "Please be aware that all data on your USB stick will be removed !", RGB(255, 0, 0), 10,
        L"MS Sans Serif");
    u.JvBehaviorLabelUSBWarning.SetAnchors(ui::kAnchorStretchX);
    u.JvBehaviorLabelUSBWarning.SetVisible(false);

    u.JvXPButtonCreateUSB.Create(page.At(198, 224, 113, 25), "&Create USB Stick");
    u.JvXPButtonCreateUSB.SetHint("Create Kelvra Stick..");
    u.JvXPButtonCreateUSB.OnClick = [this] { JvXPButtonCreateUSBClick(); };

    u.verify.Create(page.At(320, 228, 177, 17), "Verify after wri&ting");
    u.verify.SetHint("Compare every file on the stick with the image after the copy.");
    u.verify.SetChecked(true);

    u.JvGroupBox14.Create(page.At(24, 280, 473, 107), "Status");
    u.JvGroupBox14.SetAnchors(ui::Anchors{true, true, true, true});
    u.progressBar.Create(u.JvGroupBox14.At(8, 16, 457, 12));
    u.progressBar.SetAnchors(ui::kAnchorStretchX);
    u.progressText.Create(u.JvGroupBox14.At(8, 30, 457, 14), "", SS_CENTER);
    u.progressText.SetAnchors(ui::kAnchorStretchX);
    u.MemoCreateUSB.Create(u.JvGroupBox14.At(8, 46, 457, 53), true);
    u.MemoCreateUSB.SetAnchors(ui::Anchors{true, true, true, true});
    // The log's path, as the workspace will have it.
    u.MemoCreateUSB.SetHint(
        WorkspaceFor(sysinfo::TemporaryFolder(), sysinfo::SystemFolder()).CreateUsbLogFile);

    u.JvTimerCreateUSB.SetInterval(500);
    u.JvThreadCreateUSB.ErrorCaption = std::string(kMessageCaption);
    u.run.Attach(u.JvThreadCreateUSB, u.JvTimerCreateUSB, &u.progressBar, &u.progressText,
                 [this] { return Handle(); });
    u.run.OnTools = [this] { JvThreadCreateUSBExecute(); };
    u.run.OnLook = [this] { ShowLogFile(CreateUsbLogFile, Usb.MemoCreateUSB, lmPoll); };
    u.run.OnMeasure = [this] {
        // What the stick holds beyond what it held after the format, of the tree's size.
        const std::uint64_t used = UsedBytesOn(Usb.stick);
        return ui::RunMeasure{used > Usb.usedBefore ? used - Usb.usedBefore : 0, Usb.treeSize};
    };
    u.run.OnVerdict = [this] { JvThreadCreateUSBFinish(); };
    // The close request unmounts and ends the program itself.
    u.run.OnDiscard = [] {};

    Source.JvXPButtonISOToUSB.OnClick = [this] { JvXPButtonISOToUSBClick(); };
}

void TMainForm::JvDriveComboUSBChange() {
    ui::BlinkLabel& warning = Usb.JvBehaviorLabelUSBWarning;
    const char letter = Usb.JvDriveComboUSB.Drive();
    if (letter != '\0') {
        // The same name as the list's entry.
        warning.SetText(UsbWarningText(QueryDriveFacts(letter)));
        warning.SetVisible(true);
        // Off and on again, so that it blinks from the start.
        warning.SetBlinking(false);
        warning.SetBlinking(true);
    } else {
        warning.SetText("");
        warning.SetVisible(false);
        warning.SetBlinking(false);
    }
}

void TMainForm::JvWizardInteriorPage7NextButtonClick(bool& /*stop*/) {
    // A stick plugged in since the start shows up.
    Usb.JvDriveComboUSB.Refresh();
    if (IsAcceptableWarningTarget(Usb.JvDriveComboUSB.Drive(), SystemDrive))
        JvDriveComboUSBChange();
}

void TMainForm::JvXPButtonISOToUSBClick() {
    JvWizardInteriorPage9.SetButtonEnabled(ui::WizardButton::Back, false);
    Build.JvComboEditNewISOName.SetFileName(Source.JvFilenameEditISOFilename.FileName());
    if (SourceMode == smFileDisk)
        SourceDrive = MountDrive;
    JvWizard1.SetActivePage(JvWizardInteriorPage9);
    Usb.JvDriveComboUSB.Refresh();
    if (IsAcceptableWarningTarget(Usb.JvDriveComboUSB.Drive(), SystemDrive))
        JvDriveComboUSBChange();
}

bool TMainForm::IsKeptStickTarget(char letter) {
    std::vector<std::string> paths = {
        programFolder_,
        WorkDir.empty() ? WorkspaceFor(sysinfo::TemporaryFolder(), sysinfo::SystemFolder()).WorkDir
                        : WorkDir,
        // The stick gets the image: it cannot also hold it, or the source.
        Build.JvComboEditNewISOName.FileName(),
    };
    if (SourceMode == smCdRom)
        paths.push_back(DriveName(Source.JvDriveComboCDROM.Drive()));
    else
        paths.push_back(Source.JvFilenameEditISOFilename.FileName());
    if (SourceDrive != '\0')
        paths.push_back(DriveName(SourceDrive));
    return IsKeptStickDrive(letter, paths);
}

void TMainForm::JvXPButtonCreateUSBClick() {
    const char letter = Usb.JvDriveComboUSB.Drive();
    DriveProbe probe{&FolderExists, &PathExists, [this](char l) { return IsKeptStickTarget(l); }};
    if (auto refusal = UsbRefusal(letter, SystemDrive, probe)) {
        Inform(Handle(), *refusal, MB_ICONINFORMATION);
        Usb.JvDriveComboUSB.Focus();
        return;
    }

    const std::string image = Build.JvComboEditNewISOName.FileName();
    if (image.empty()) {
        // No image was built or chosen on the way here: there is no tree to copy, and the
        // stick must not be formatted for nothing.
        Inform(Handle(), "Please select a new ISO filename first!", MB_ICONINFORMATION);
        return;
    }
    // A failed build leaves an empty or broken file: the stick would be emptied for nothing.
    if (!IsIsoImage(image)) {
        Inform(Handle(), UnusableImageMessage(image, PathExists(image)), MB_ICONERROR);
        return;
    }
    const char tree = MountStickImage(image);
    if (tree == '\0')
        return;
    SourceDrive = tree;
    try {
        WriteCreateUsbBatch(CreateUsbBatchFile);
        ShowLogFile(CreateUsbLogFile, Usb.MemoCreateUSB, lmClose);
        ShowLogFile(CreateUsbLogFile, Usb.MemoCreateUSB, lmOpen);
    } catch (const std::exception& e) {
        Inform(Handle(), e.what(), MB_ICONERROR);
        RestoreSourceAfterStick();
        return;
    }
    Usb.MemoCreateUSB.Clear();

    ui::WizardPage& page = JvWizardInteriorPage9;
    const bool backWasEnabled = page.ButtonEnabled(ui::WizardButton::Back);
    Usb.JvBehaviorLabelUSBWarning.SetBlinking(false);
    Usb.JvBehaviorLabelUSBWarning.SetVisible(false);
    page.SetButtonEnabled(ui::WizardButton::Next, false);
    page.SetButtonEnabled(ui::WizardButton::Back, false);

    if (!ShowFormatDialog(Handle(), letter)) {
        // Nothing was written to the stick: the page is as it was before the press, and no
        // run follows the log.
        ShowLogFile(CreateUsbLogFile, Usb.MemoCreateUSB, lmClose);
        RestoreSourceAfterStick();
        page.SetButtonEnabled(ui::WizardButton::Next, true);
        page.SetButtonEnabled(ui::WizardButton::Back, backWasEnabled);
        JvDriveComboUSBChange();
        return;
    }
    WriteBootConfig(true);
    Usb.verifyAsked = Usb.verify.Checked();
    Usb.verifyFailure.clear();
    Usb.verified = false;
    Usb.stick = letter;
    Usb.tree = tree;
    Usb.treeSize = static_cast<std::uint64_t>(std::max<std::int64_t>(TreeSize(DriveRoot(tree)), 0));
    Usb.usedBefore = UsedBytesOn(letter);
    Usb.JvXPButtonCreateUSB.SetEnabled(false);
    Usb.run.Start();
}

char TMainForm::MountStickImage(const std::string& image) {
    StickMount = StickMountState{};
    StickMount.sourceDrive = SourceDrive;
    StickMount.sourceMounted = ImageMounted;
    StickMount.image = image;
    TSourceMode tool = SourceMode;
    if (SourceMode == smCdRom) {
        // The disc holds the source, not the new image: an image tool must read it.
        if (PathExists(FileDiskDriverFor(sysinfo::SystemFolder())) &&
            PathExists(programFolder_ + "FileDisk.exe"))
            tool = smFileDisk;
        else if (PathExists(DaemonToolsExe))
            tool = smDaemonTools;
        else {
            Inform(Handle(),
                   "Couldn't mount " + image +
                       ": with a CD as source the stick needs FileDisk or Daemon Tools to read "
                       "the new image.\r\nPlease install one of them. Nothing was written to "
                       "the stick.",
                   MB_ICONERROR);
            return '\0';
        }
    }
    // FileDisk mounts at its own letter; Daemon Tools at its device, whose letter it tells.
    char drive = tool == smFileDisk ? MountDrive : (SourceDrive ? SourceDrive : MountDrive);
    StickMount.active = true;
    StickMount.tool = tool;
    StickMount.drive = drive;
    bool mounted = false;
    {
        SourceModeAs as(SourceMode, tool);
        MountImage(drive, image);
        if (tool == smFileDisk) {
            mounted = drive != '\0' && RemoveModules.JvDriveCombo1.Drive() == drive;
        } else {
            mounted = ImageMounted;
            drive = SourceDrive;
        }
    }
    if (!mounted) {
        Inform(Handle(), "Couldn't mount " + image + ".\r\nNothing was written to the stick.",
               MB_ICONERROR);
        RestoreSourceAfterStick();
        return '\0';
    }
    StickMount.drive = drive;
    const std::string config = DriveName(drive) + "\\isolinux.cfg";
    if (!PathExists(config)) {
        Inform(Handle(),
               "Couldn't find " + config + " in " + image +
                   ".\r\nThe stick can't boot without it. Nothing was written to the stick.",
               MB_ICONERROR);
        RestoreSourceAfterStick();
        return '\0';
    }
    return drive;
}

void TMainForm::ReleaseStickMount() {
    // With an image source the close request unmounts the tool's drive itself.
    if (!StickMount.active || SourceMode != smCdRom)
        return;
    StickMount.active = false;
    SourceModeAs as(SourceMode, StickMount.tool);
    UnmountImage(StickMount.drive);
}

void TMainForm::RestoreSourceAfterStick() {
    if (!StickMount.active)
        return;
    const StickMountState was = StickMount;
    StickMount.active = false;
    SourceDrive = was.sourceDrive;
    if (SourceMode == smCdRom) {
        // The stick's image goes; the disc is the source again.
        {
            SourceModeAs as(SourceMode, was.tool);
            UnmountImage(was.drive);
        }
        ImageMounted = was.sourceMounted;
        RemoveModules.JvDriveCombo1.Refresh();
        RemoveModules.JvDriveCombo1.SetDrive(Source.JvDriveComboCDROM.Drive());
        return;
    }
    const std::string source = Source.JvFilenameEditISOFilename.FileName();
    if (!was.sourceMounted || source.empty()) {
        // Nothing was mounted before the run: nothing stays mounted.
        UnmountImage(was.drive);
        return;
    }
    // The "USB Stick" shortcut copies the source itself: it is mounted already.
    if (SameFileOnDisk(was.image, source) && ImageMounted)
        return;
    const char drive = SourceMode == smFileDisk ? MountDrive : was.drive;
    MountImage(drive, source);
    const bool mounted = SourceMode == smFileDisk
                             ? drive != '\0' && RemoveModules.JvDriveCombo1.Drive() == drive
                             : ImageMounted;
    if (!mounted) {
        Inform(Handle(),
               "Couldn't mount the source image " + source +
                   " again.\r\nPlease mount it on the \"Select source\" page before you go on.",
               MB_ICONERROR);
        return;
    }
    if (SourceMode == smDaemonTools)
        return; // MountImage has set SourceDrive to where it appeared
    SourceDrive = was.sourceDrive;
}

void TMainForm::WriteCreateUsbBatch(const std::string& path) {
    // Paths the console's code page cannot hold go in their short form.
    WriteBatchFile(path, CreateUsbBatchLines(BatchPathOf(ProgramFolder()), BatchPathOf(XcopyExe),
                                             SourceDrive, Usb.JvDriveComboUSB.Drive(), IsWinNT));
}

void TMainForm::JvThreadCreateUSBExecute() {
    ExecAndWait(CreateUsbBatchFile, "", SW_HIDE, true, 0);
    if (Usb.verifyAsked && !Usb.run.Cancelled())
        VerifyStick();
}

void TMainForm::VerifyStick() {
    // On the worker. A run whose tools failed has nothing to compare.
    const std::string log = ReadFileBytes(CreateUsbLogFile).value_or("");
    if (!ToolsSucceeded(log, {kXcopyTool, kSyslinuxTool}) || Usb.tree == '\0' || Usb.stick == '\0')
        return;
    std::vector<TreeFile> files;
    ListTree(std::wstring(1, static_cast<wchar_t>(Usb.tree)) + L":\\", "", files);
    std::uint64_t whole = 0;
    for (const TreeFile& f : files)
        if (CopiedAsIs(f.path))
            whole += f.size;
    Usb.run.BeginVerifying(whole > 0 ? whole : 1);
    for (const TreeFile& f : files) {
        if (!CopiedAsIs(f.path))
            continue;
        const std::string onStick = DriveRoot(Usb.stick) + f.path;
        const CompareResult r = CompareFileContent(DriveRoot(Usb.tree) + f.path, onStick,
                                                   &Usb.run.Verification(), &Usb.run.Cancelled());
        if (r.outcome == CompareOutcome::Cancelled)
            return;
        if (r.outcome == CompareOutcome::Different) {
            Usb.verifyFailure = onStick + " differs from the image (from byte " +
                                std::to_string(r.offset) + ").";
            return;
        }
        if (r.outcome == CompareOutcome::Failed) {
            Usb.verifyFailure = PathExists(onStick) ? r.error : onStick + " is missing.";
            return;
        }
        Usb.run.FileVerified(f.size);
    }
    Usb.verified = true;
}

std::uint64_t TMainForm::UsedBytesOn(char drive) {
    ULARGE_INTEGER free{}, total{};
    if (drive == '\0' || !GetDiskFreeSpaceExW(Widen(DriveRoot(drive)).c_str(), nullptr, &total, &free))
        return 0;
    return total.QuadPart - free.QuadPart;
}

void TMainForm::JvTimerCreateUSBTimer() {
    Usb.run.Look();
}

void TMainForm::JvThreadCreateUSBFinish() {
    ShowLogFile(CreateUsbLogFile, Usb.MemoCreateUSB, lmClose);
    Usb.JvXPButtonCreateUSB.SetEnabled(true);
    // The tools were ended by the close request, which goes on to end the program.
    if (Closing)
        return;
    const std::string log = ReadFileBytes(CreateUsbLogFile).value_or("");
    Usb.MemoCreateUSB.SetLogText(ToolOutputAsUtf8(log));

    const char usb = Usb.JvDriveComboUSB.Drive();
    const std::string root = std::string(1, usb) + ":\\";
    StickContents stick;
    stick.syslinuxCfg = ReadFileBytes(root + "syslinux.cfg");
    stick.rootHas = [&](const std::string& path) {
        std::string windowsPath = path;
        for (char& c : windowsPath)
            if (c == '/')
                c = '\\';
        return kelvra::FileSizeOf(root + windowsPath).has_value();
    };
    if (SourceDrive != '\0')
        ListTree(std::wstring(1, static_cast<wchar_t>(SourceDrive)) + L":\\", "", stick.sourceTree);
    stick.sizeOnStick = [&](const std::string& path) { return kelvra::FileSizeOf(root + path); };
    // A file that differs from the image's is no stick to boot from.
    const bool created = usb != '\0' && StickCreated(log, stick) && Usb.verifyFailure.empty();
    // Judged on the image's tree; from here on every step reads the source again.
    RestoreSourceAfterStick();
    if (created)
        Inform(Handle(),
               UsbSuccessMessage(usb, Usb.verified ? "Every file on the stick was compared with "
                                                     "the image and is equal."
                                                   : ""),
               MB_ICONINFORMATION);
    else
        Inform(Handle(), UsbFailureMessage(usb, Usb.verifyFailure), MB_ICONERROR);

    Usb.JvBehaviorLabelUSBWarning.SetBlinking(false);
    Usb.JvBehaviorLabelUSBWarning.SetVisible(false);
    JvWizardInteriorPage9.SetButtonEnabled(ui::WizardButton::Next, true);
    JvWizardInteriorPage9.SetButtonEnabled(ui::WizardButton::Back, true);
}

} // namespace kelvra::razoviv
