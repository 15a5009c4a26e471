// The boot loader configuration: the workspace copy of isolinux.cfg, the preset of the page's
// controls from it, its rewrite with the chosen options, and the stick's syslinux.cfg.
#include "common/Handle.h"
#include "common/Files.h"
#include "common/SystemError.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "razoviv/customise/BootConfigRules.h"
#include "razoviv/customise/CustomiseInternal.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/Prompt.h"

#include <exception>
#include <stdexcept>

namespace kelvra::razoviv {

namespace {

constexpr int kRenameAttempts = 20;
constexpr DWORD kRenamePauseMs = 50;

void ClearReadOnly(const std::string& path) {
    std::wstring w = Widen(path);
    DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(w.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

// The lines of a configuration file; its bytes are in the ANSI code page.
std::vector<std::string> ReadConfigLines(const std::string& path) {
    return SplitConfigLines(FromAnsi(ReadFileOrThrow(path)));
}

void ShowError(TMainForm& form, const std::string& text) {
    ui::ShowMessage(form.Handle(), text, std::string(kMessageCaption), MB_OK | MB_ICONERROR);
}

// The option string goes into the file in the ANSI code page. A password or custom option
// that it cannot hold is refused without showing it.
bool OptionsFitCodePage(TMainForm& form, const std::string& options) {
    try {
        std::string ansi = ToAnsi(options);
        SecureZeroMemory(ansi.data(), ansi.size());
        return true;
    } catch (const std::exception&) {
        ShowError(form, "The boot options cannot be written into isolinux.cfg: a password or "
                        "the custom option holds a character that the system's code page "
                        "lacks.\r\nPlease use other characters.");
        return false;
    }
}

} // namespace

char TMainForm::SourceTreeDrive() {
    switch (SourceMode) {
    case smFileDisk:
        return MountDrive;
    case smDaemonTools:
        return SourceDrive;
    case smCdRom:
        return Source.JvDriveComboCDROM.Drive();
    }
    return '\0';
}

bool TMainForm::LoadBootConfig(char drive) {
    OriginalAppendLine.clear();
    BootOptions.configLines.clear();
    BootOptions.configRead = false;
    if (PathExists(BootConfigFile)) {
        ClearReadOnly(BootConfigFile);
        DeleteFileW(Widen(BootConfigFile).c_str());
    }
    const std::string source = std::string(1, drive) + ":\\isolinux.cfg";
    // Copied by hand into a file made for it: the passwords it will hold are the user's alone.
    // (A copy from a CD would also carry the read-only attribute along.)
    std::string bytes;
    try {
        if (drive == '\0')
            throw std::runtime_error("no source drive");
        bytes = ReadFileOrThrow(source);
        WritePrivateFile(*this, BootConfigFile, bytes);
    } catch (const std::exception&) {
        DeleteFileW(Widen(BootConfigFile).c_str());
        ShowError(*this, "Couldn't copy the Isolinux.cfg file..");
        return false;
    }
    BootOptions.configLines = SplitConfigLines(FromAnsi(bytes));
    BootOptions.configRead = true;
    OriginalAppendLine = LastAppendLine(BootOptions.configLines);
    UpdateBootLinePreview(*this);
    return true;
}

void PresetBootOptions(TMainForm& form, const std::string& appendLine) {
    const BootPreset p = PresetFromAppendLine(appendLine);
    BootOptionsPage& b = form.BootOptions;
    // Each change runs the box's click reaction, the password groups' included.
    b.JvRadioGroupXOrg.SetItemIndex(p.xorg);
    for (const PlainOptionBox& row : PlainOptionBoxes())
        (b.*row.box).SetChecked(p.plain.Has(row.word));
    b.CheckBoxAsk.SetChecked(p.webconfigAsk);
    b.CheckBoxRootPasswordAsk.SetChecked(p.rootAsk);

    // A password is stored before its box is checked, so that the box shows no dialog.
    struct Group {
        const std::optional<std::string>& value;
        std::string& stored;
        ui::CheckBox& ask;
        ui::CheckBox& password;
    };
    for (const Group& g : {Group{p.webconfigValue, form.WebconfigPassword, b.CheckBoxAsk,
                                 b.CheckBoxWebconfigPassword},
                           Group{p.rootValue, form.RootPassword, b.CheckBoxRootPasswordAsk,
                                 b.CheckBoxRootPassWord}}) {
        if (!g.value)
            continue;
        g.stored = *g.value;
        if (*g.value == "ask") {
            g.ask.SetChecked(true);
            g.stored.clear();
        } else {
            g.password.SetChecked(true);
        }
    }

    b.JvEditCustom.SetText(CustomTextFromAppendLine(appendLine));
}

BootChoices CurrentBootChoices(const TMainForm& form) {
    const BootOptionsPage& b = form.BootOptions;
    BootChoices c;
    c.xorg = b.JvRadioGroupXOrg.ItemIndex();
    for (const PlainOptionBox& row : PlainOptionBoxes())
        c.plain.Set(row.word, (b.*row.box).Checked());
    c.webconfigAsk = b.CheckBoxAsk.Checked();
    c.webconfigPassword = b.CheckBoxWebconfigPassword.Checked();
    c.webconfigPasswordText = form.WebconfigPassword;
    c.rootAsk = b.CheckBoxRootPasswordAsk.Checked();
    c.rootPassword = b.CheckBoxRootPassWord.Checked();
    c.rootPasswordText = form.RootPassword;
    c.custom = b.JvEditCustom.Text();
    return c;
}

std::string TMainForm::BuildBootOptions() {
    BootChoices c = CurrentBootChoices(*this);
    std::string options = BuildBootOptionsText(c);
    SecureZeroMemory(c.webconfigPasswordText.data(), c.webconfigPasswordText.size());
    SecureZeroMemory(c.rootPasswordText.data(), c.rootPasswordText.size());
    return options;
}

void TMainForm::WriteBootConfig(bool usb) {
    if (usb) {
        WriteUsbBootConfig(SourceDrive, Usb.JvDriveComboUSB.Drive());
        return;
    }
    std::string options = BuildBootOptions();
    if (!PathExists(BootConfigFile)) {
        ShowError(*this, "Couldn't find " + BootConfigFile);
        return;
    }
    if (!OptionsFitCodePage(*this, options))
        return;
    try {
        // Made private before the passwords go in; the rename keeps its access list.
        WritePrivateFile(*this, BootConfigTempFile, {});
        WriteTextFile(BootConfigTempFile,
                      RewriteBootConfig(ReadConfigLines(BootConfigFile), options));
    } catch (const std::exception& e) {
        ShowError(*this, e.what());
        return;
    }
    SecureZeroMemory(options.data(), options.size());

    const std::wstring target = Widen(BootConfigFile), temp = Widen(BootConfigTempFile);
    if (!DeleteFileW(target.c_str())) {
        // The build would take the old options without a word otherwise.
        ShowError(*this, "Couldn't replace " + BootConfigFile + ": " +
                             SystemMessage(GetLastError()) + "\r\nThe new boot options are in " +
                             BootConfigTempFile + ".");
        return;
    }
    // A scanner or indexer may hold the new file for a moment.
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        if (MoveFileW(temp.c_str(), target.c_str()) || PathExists(BootConfigFile))
            return;
        error = GetLastError();
        Sleep(kRenamePauseMs);
    }
    ShowError(*this, "Couldn't rename " + BootConfigTempFile + " to " + BootConfigFile + ": " +
                         SystemMessage(error));
}

void TMainForm::WriteUsbBootConfig(char sourceDrive, char targetDrive) {
    const std::string source = std::string(1, sourceDrive) + ":\\isolinux.cfg";
    const std::string target = std::string(1, targetDrive) + ":\\syslinux.cfg";
    if (sourceDrive == '\0' || !PathExists(source)) {
        ShowError(*this, "Couldn't find " + source);
        return;
    }
    if (targetDrive == '\0') {
        ShowError(*this, "No USB drive was selected for syslinux.cfg.");
        return;
    }
    try {
        WriteTextFile(target, UsbBootConfig(ReadConfigLines(source), DistroKind));
    } catch (const std::exception& e) {
        ShowError(*this, e.what());
    }
}

} // namespace kelvra::razoviv
