// The "Create Kelvra stick" page: the target drive and its warning, the checks of Create USB
// Stick, the format gate, and the run of CreateUSB.bat with its log.
#include "razoviv/RazovivMainForm.h"

#include "common/ExecAndWait.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "razoviv/shell/StartupRules.h"
#include "razoviv/shell/SystemInfo.h"
#include "razoviv/usb/FormatGate.h"
#include "razoviv/usb/UsbRules.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdint>
#include <stdexcept>

namespace kelvra::razoviv {

namespace {

bool IsFolder(const std::string& path) {
    DWORD a = GetFileAttributesW(Widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) {
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The whole file as bytes; nothing when it cannot be read.
std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(std::filesystem::path(Widen(path)), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Every file below the folder (ending in a backslash), with paths relative to it.
void ListTree(const std::wstring& folder, const std::string& prefix, std::vector<TreeFile>& out) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::string path = prefix + Narrow(name);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListTree(folder + name + L"\\", path + "\\", out);
        else
            out.push_back(
                {path, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

std::vector<UINT> UsbDriveTypes(bool expert) {
    if (expert)
        return {DRIVE_REMOVABLE, DRIVE_FIXED};
    return {DRIVE_REMOVABLE};
}

void Inform(HWND owner, const std::string& text, UINT icon) {
    ui::ShowMessage(owner, text, std::string(kMessageCaption), MB_OK | icon);
}

} // namespace

void TMainForm::CreateUsbPage() {
    ui::WizardPage& page = JvWizardInteriorPage9;
    UsbPage& u = Usb;
    u.JvGroupBox13.Create(page.At(24, 112, 473, 65), "Select USB drive:");
    // The form is created before FormCreate reads the switch; the switch is the same.
    u.JvDriveComboUSB.Create(u.JvGroupBox13.At(16, 24, 145, 21),
                             UsbDriveTypes(IsExpertSwitch(environment_.arguments)));
    u.JvDriveComboUSB.SetHint("Select your USB drive..");
    u.JvDriveComboUSB.OnChange = [this] { JvDriveComboUSBChange(); };

    u.JvBehaviorLabelUSBWarning.Create(
        page.At(24, 192, 473, 16),
        "Please be aware that all data on your USB stick will be removed !", RGB(255, 0, 0), 10,
        L"MS Sans Serif");
    u.JvBehaviorLabelUSBWarning.SetAnchors(ui::kAnchorStretchX);
    u.JvBehaviorLabelUSBWarning.SetVisible(false);

    u.JvXPButtonCreateUSB.Create(page.At(198, 224, 113, 25), "Create USB Stick");
    u.JvXPButtonCreateUSB.SetHint("Create Kelvra Stick..");
    u.JvXPButtonCreateUSB.OnClick = [this] { JvXPButtonCreateUSBClick(); };

    u.JvGroupBox14.Create(page.At(24, 280, 473, 107), "Status");
    u.JvGroupBox14.SetAnchors(ui::Anchors{true, true, true, true});
    u.MemoCreateUSB.Create(u.JvGroupBox14.At(8, 16, 457, 83), true);
    u.MemoCreateUSB.SetAnchors(ui::Anchors{true, true, true, true});
    // The log's path, as the workspace will have it.
    u.MemoCreateUSB.SetHint(
        WorkspaceFor(sysinfo::TemporaryFolder(), sysinfo::SystemFolder()).CreateUsbLogFile);

    u.JvTimerCreateUSB.SetInterval(500);
    u.JvTimerCreateUSB.OnTimer = [this] { JvTimerCreateUSBTimer(); };
    u.JvThreadCreateUSB.OnExecute = [this] { JvThreadCreateUSBExecute(); };
    u.JvThreadCreateUSB.OnFinish = [this] { JvThreadCreateUSBFinish(); };
    u.JvThreadCreateUSB.ErrorCaption = std::string(kMessageCaption);

    Source.JvXPButtonISOToUSB.OnClick = [this] { JvXPButtonISOToUSBClick(); };
    JvWizardInteriorPage7.OnNextButtonClick = [this](bool& stop) {
        JvWizardInteriorPage7NextButtonClick(stop);
    };
}

void TMainForm::JvDriveComboUSBChange() {
    ui::BlinkLabel& warning = Usb.JvBehaviorLabelUSBWarning;
    const char letter = Usb.JvDriveComboUSB.Drive();
    if (letter != '\0') {
        warning.SetText(UsbWarningText(letter));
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

void TMainForm::JvXPButtonCreateUSBClick() {
    const char letter = Usb.JvDriveComboUSB.Drive();
    if (auto refusal = UsbRefusal(letter, SystemDrive, DriveProbe{&IsFolder, &Exists})) {
        Inform(Handle(), *refusal, MB_ICONINFORMATION);
        return;
    }

    MountImage(SourceDrive, Build.JvComboEditNewISOName.FileName());
    if (SourceDrive == '\0') {
        // No image was built or mounted on the way here: there is no tree to copy, and the
        // stick must not be formatted for nothing.
        Inform(Handle(), "Please select a new ISO filename first!", MB_ICONINFORMATION);
        return;
    }
    try {
        WriteCreateUsbBatch(CreateUsbBatchFile);
        ShowLogFile(CreateUsbLogFile, Usb.MemoCreateUSB, lmClose);
        ShowLogFile(CreateUsbLogFile, Usb.MemoCreateUSB, lmOpen);
    } catch (const std::exception& e) {
        Inform(Handle(), e.what(), MB_ICONERROR);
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
        page.SetButtonEnabled(ui::WizardButton::Next, true);
        page.SetButtonEnabled(ui::WizardButton::Back, backWasEnabled);
        JvDriveComboUSBChange();
        return;
    }
    WriteBootConfig(true);
    Usb.JvThreadCreateUSB.Start();
}

void TMainForm::WriteCreateUsbBatch(const std::string& path) {
    // Paths the console's code page cannot hold go in their short form.
    WriteBatchFile(path, CreateUsbBatchLines(BatchPathOf(ProgramFolder()), BatchPathOf(XcopyExe),
                                             SourceDrive, Usb.JvDriveComboUSB.Drive(), IsWinNT));
}

void TMainForm::JvThreadCreateUSBExecute() {
    // On the worker: the timer and the button change on the UI thread.
    ui::Application& app = ui::Application::Instance();
    app.Post([this] {
        Usb.JvTimerCreateUSB.SetEnabled(true);
        Usb.JvXPButtonCreateUSB.SetEnabled(false);
    });
    ExecAndWait(CreateUsbBatchFile, "", SW_HIDE, true, 0);
    app.Post([this] {
        Usb.JvTimerCreateUSB.SetEnabled(false);
        Usb.JvXPButtonCreateUSB.SetEnabled(true);
    });
}

void TMainForm::JvTimerCreateUSBTimer() {
    ShowLogFile(CreateUsbLogFile, Usb.MemoCreateUSB, lmPoll);
}

void TMainForm::JvThreadCreateUSBFinish() {
    ShowLogFile(CreateUsbLogFile, Usb.MemoCreateUSB, lmClose);
    const std::string log = ReadBytes(CreateUsbLogFile).value_or("");
    Usb.MemoCreateUSB.SetLogText(FromAnsi(log));

    const char usb = Usb.JvDriveComboUSB.Drive();
    const std::string root = std::string(1, usb) + ":\\";
    StickContents stick;
    stick.syslinuxCfg = ReadBytes(root + "syslinux.cfg");
    stick.rootHas = [&](const std::string& path) {
        std::string windowsPath = path;
        for (char& c : windowsPath)
            if (c == '/')
                c = '\\';
        return FileSize(root + windowsPath).has_value();
    };
    if (SourceDrive != '\0')
        ListTree(std::wstring(1, static_cast<wchar_t>(SourceDrive)) + L":\\", "", stick.sourceTree);
    stick.sizeOnStick = [&](const std::string& path) { return FileSize(root + path); };
    if (usb != '\0' && StickCreated(log, stick))
        Inform(Handle(), UsbSuccessMessage(usb), MB_ICONINFORMATION);
    else
        Inform(Handle(), UsbFailureMessage(usb), MB_ICONERROR);

    Usb.JvBehaviorLabelUSBWarning.SetBlinking(false);
    Usb.JvBehaviorLabelUSBWarning.SetVisible(false);
    JvWizardInteriorPage9.SetButtonEnabled(ui::WizardButton::Next, true);
    JvWizardInteriorPage9.SetButtonEnabled(ui::WizardButton::Back, true);
}

} // namespace kelvra::razoviv
