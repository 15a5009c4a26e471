// The build page's handlers: the new name, Create ISO, the worker, the timer and the verdict.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/build/CreateIsoBatch.h"
#include "razoviv/build/ToolOutput.h"
#include "razoviv/shell/StartupRules.h"

#include "common/BatchText.h"
#include "common/ExecAndWait.h"
#include "common/Unicode.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <shlwapi.h>

namespace kelvra::razoviv {

namespace {

// The shell's byte-size text, e.g. "532 MB".
std::string FormatByteSize(std::int64_t bytes) {
    wchar_t text[64] = {};
    StrFormatByteSizeW(bytes, text, 64);
    return Narrow(text);
}

bool FileExists(const std::string& path) {
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The size of the file's directory entry: the file mkisofs writes is not opened.
std::int64_t DirectorySizeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(Widen(path)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Message(HWND owner, const std::string& text, UINT flags) {
    return ui::ShowMessage(owner, text, std::string(kMessageCaption), flags);
}

} // namespace

void TMainForm::BuildPageEntered() {
    JvWizardInteriorPage6.SetButtonEnabled(ui::WizardButton::Next, false);
    Build.MemoCreateISO.SetHint(CreateIsoLogFile);
}

void TMainForm::JvComboEditNewISONameChange() {
    if (!Build.JvComboEditNewISOName.FileName().empty())
        Build.JvXPButton1.SetEnabled(true);
}

void TMainForm::JvComboEditNewISONameButtonClick() {
    ui::FileDialogRequest request = Build.JvSaveDialogNewISOName;
    request.initialDir = FolderOf(Source.JvFilenameEditISOFilename.FileName());
    request.fileName = FileNameOf(Build.JvComboEditNewISOName.FileName());
    std::optional<std::string> chosen = ui::Prompts().ChooseFile(Handle(), request);
    if (!chosen)
        return;
    Build.JvComboEditNewISOName.SetFileName(*chosen);
    // The dialog has asked whether to replace it.
    if (FileExists(*chosen) && !DeleteFileW(Widen(*chosen).c_str()))
        Message(Handle(), "Couldn't delete " + *chosen, MB_OK | MB_ICONERROR);
}

CreateIsoSnapshot TMainForm::TakeCreateIsoSnapshot() {
    CreateIsoSnapshot s;
    s.isWinNT = IsWinNT;
    s.sourceDrive = SourceDrive;
    s.programFolder = ProgramFolder();
    s.workDir = WorkDir;
    s.workRootCopyDir = WorkRootCopyDir;
    s.excludeListFile = ExcludeListFile;
    s.includeListFile = IncludeListFile;
    s.xcopyExe = XcopyExe;
    s.newImage = Build.JvComboEditNewISOName.FileName();
    s.rootCopyPresent = RootCopyPresent;
    if (ReadBuildInputs)
        ReadBuildInputs(s);
    return s;
}

void TMainForm::JvXPButton1Click() {
    const std::string name = Build.JvComboEditNewISOName.FileName();
    if (name.empty()) {
        Message(Handle(), "Please select a new ISO filename first!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (SourceMode == smFileDisk || SourceMode == smDaemonTools) {
        if (SourceMode == smFileDisk)
            SourceDrive = MountDrive;
        if (name == Source.JvFilenameEditISOFilename.FileName()) {
            Message(Handle(),
                    "Please select a different ISO filename\r\nSource and destination file "
                    "should be different",
                    MB_OK | MB_ICONINFORMATION);
            Build.JvComboEditNewISOName.SetFileName("");
            return;
        }
    }
    if (SourceMode == smCdRom)
        SourceDrive = Source.JvDriveComboCDROM.Drive();
    if (FileExists(name)) {
        if (Message(Handle(), name + " already exists. Overwrite this file?",
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        if (!DeleteFileW(Widen(name).c_str())) {
            Message(Handle(),
                    "Couldn't remove " + name + ". Probably the file is still in use. \r\n" +
                        "Suggestion: Please press the UmountALL button !",
                    MB_OK | MB_ICONERROR);
            JvWizard1.SetActivePage(JvWizardInteriorPage2);
            return;
        }
    }
    JvWizardInteriorPage6.SetButtonEnabled(ui::WizardButton::Next, false);
    JvWizardInteriorPage6.SetButtonEnabled(ui::WizardButton::Back, false);
    Build.JvXPProgressBar1.SetPosition(0);
    if (!IsWinNT) {
        Message(Handle(),
                "Status information is not available for Windows 95/98/ME!\r\nPlease be "
                "patience and check the logfile",
                MB_OK | MB_ICONWARNING);
        for (const char* pif : {"CreateISO.pif", "CreateUSB.pif", "ScanBus.pif", "BurnISO.pif"}) {
            const std::string from = ProgramFolder() + pif;
            if (FileExists(from))
                CopyFileW(Widen(from).c_str(), Widen(WorkDir + "\\" + pif).c_str(), FALSE);
        }
    }
    const std::int64_t estimate = EstimateImageSize();
    JvStatusBar1.SetSimpleText("Creating " + name + "...." + FormatByteSize(estimate));
    if (estimate / 1024 / 1024 > 700)
        ui::ShowMessage(Handle(),
                        "New ISO size is about " + FormatByteSize(estimate) +
                            ". Maybe this size is to big to burn.",
                        "Warning", MB_OK | MB_ICONINFORMATION);
    Build.JvXPProgressBar1.SetMax(static_cast<int>(std::max<std::int64_t>(estimate / 1000, 1)));
    try {
        ShowLogFile(CreateIsoLogFile, Build.MemoCreateISO, lmOpen);
    } catch (const std::exception& e) {
        Message(Handle(), e.what(), MB_OK | MB_ICONERROR);
        return;
    }
    CreateIsoInputs = TakeCreateIsoSnapshot();
    // The worker changes no window itself: the run's start shows here.
    Build.JvXPButton1.SetEnabled(false);
    Build.JvTimerCreateISO.SetEnabled(true);
    Build.JvThreadCreateISO.Start();
}

void TMainForm::JvThreadCreateISOExecute() {
    WriteCreateIsoBatch(CreateIsoInputs, CreateIsoBatchFile);
    ExecAndWait(CreateIsoBatchFile, "", SW_HIDE, true, 0);
}

void TMainForm::JvTimerCreateISOTimer() {
    if (Build.inTick)
        return;
    Build.inTick = true;
    const std::int64_t size = DirectorySizeOf(Build.JvComboEditNewISOName.FileName());
    Build.JvStaticText1.SetText(FormatByteSize(size));
    Build.JvXPProgressBar1.SetPosition(static_cast<int>(size / 1000));
    try {
        ShowLogFile(CreateIsoLogFile, Build.MemoCreateISO, lmPoll);
    } catch (const std::exception&) {
        // Reported already; the next tick looks again.
    }
    Build.inTick = false;
}

void TMainForm::JvThreadCreateISOFinish() {
    // Also after an error on the worker: the page stays usable.
    Build.JvTimerCreateISO.SetEnabled(false);
    Build.JvXPButton1.SetEnabled(true);
    ShowLogFile(CreateIsoLogFile, Build.MemoCreateISO, lmClose);
    const std::string log = ReadWholeFile(CreateIsoLogFile);
    Build.MemoCreateISO.SetLogText(ToolOutputAsUtf8(log));
    Build.JvXPProgressBar1.SetPosition(Build.JvXPProgressBar1.Max());
    const std::string name = CreateIsoInputs.newImage;
    const std::int64_t size = DirectorySizeOf(name);
    // A run shorter than one tick still shows what it made.
    Build.JvStaticText1.SetText(FormatByteSize(size));
    if (BuildSucceeded(log, size))
        Message(Handle(), name + " successfully created...", MB_OK | MB_ICONINFORMATION);
    else
        Message(Handle(),
                "Couldn't create " + name + ".\n\rPlease check the CreateISO.log file for details",
                MB_OK | MB_ICONERROR);
    JvStatusBar1.SetSimpleText("Done.");
    // Whatever tools follow: the wizard greys Next itself when no page after this one is
    // enabled, and a stick-only set-up must reach the stick page.
    JvWizardInteriorPage6.SetButtonEnabled(ui::WizardButton::Next, true);
    JvWizardInteriorPage6.SetButtonEnabled(ui::WizardButton::Back, true);
    Build.JvXPProgressBar1.SetPosition(0);
}

void TMainForm::JvWizardInteriorPage6NextButtonClick(bool& /*stop*/) {
    if (!JvWizardInteriorPage7.Enabled())
        return;
    Burn.JvEditISOToBurn.SetText(Build.JvComboEditNewISOName.FileName());
    JvStatusBar1.SetSimpleText("Try to get CD recorder info.. ");
    if (FillRecorderList()) {
        JvStatusBar1.SetSimpleText("Done.");
        JvWizardInteriorPage7.SetButtonEnabled(ui::WizardButton::Next, HasSyslinux);
    } else {
        Message(Handle(),
                "Couldn't find a CD\\DVD recorder.\r\nHint: You need to have at least "
                "administrator rights to burn a CD",
                MB_OK | MB_ICONERROR);
        JvStatusBar1.SetSimpleText("Failed.");
    }
}

} // namespace kelvra::razoviv
