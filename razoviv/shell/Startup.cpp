// Start-up of the wizard: workspace, tools beside the program, the mount letter, the pages
// that the tools allow, the caption and the command-line switch.
#include "razoviv/RazovivMainForm.h"
#include "common/Folders.h"
#include "common/Files.h"

#include "common/Handle.h"
#include "common/SystemError.h"
#include "common/Unicode.h"
#include "razoviv/shell/StartupRules.h"
#include "razoviv/source/SourceTypeRules.h"
#include "common/SystemInfo.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <shellapi.h>
#include <string>

namespace kelvra::razoviv {

namespace {

// Why the workspace cannot take the files of a run; empty when it can. Every run writes
// there, so a folder that cannot be written would make each of them fail later.
std::string WorkspaceProblem(const std::string& workDir) {
    const std::wstring dir = Widen(workDir);
    if (GetDriveTypeW(dir.substr(0, 3).c_str()) == DRIVE_NO_ROOT_DIR)
        return MissingDriveReason(workDir[0]);
    DWORD attributes = GetFileAttributesW(dir.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return SystemMessage(GetLastError());
        attributes = GetFileAttributesW(dir.c_str());
    }
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return SystemMessage(GetLastError());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::string(kWorkspaceIsAFile);
    const std::wstring probe =
        dir + L"\\~KelvraWriteTest" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    Handle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file)
        return SystemMessage(GetLastError());
    return {};
}

} // namespace

void TMainForm::FormCreate() {
    MountAttempts = 0;
    ImageMounted = false;
    WebconfigPassword.clear();
    RootPassword.clear();

    IsWinNT = sysinfo::IsWindowsNtFamily();
    MountDrive = FindFreeDriveLetter();

    // The "Add modules" page opens its local browser on this drive.
    localBrowserDrive_ = environment_.programPath.empty() ? '\0' : environment_.programPath[0];

    const bool complete = PrepareWorkspace();
    if (const std::string problem = WorkspaceProblem(WorkDir); !problem.empty()) {
        // Ends like a missing tool does: a wizard whose every run would fail is of no use.
        ui::ShowMessage(nullptr, WorkspaceFailureMessage(WorkDir, problem),
                        std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        startupFailed_ = true;
        return;
    }
    if (!complete) {
        // No window has been shown; the message box stands alone.
        ui::ShowMessage(nullptr, StartupFailureMessage(programFolder_),
                        std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        startupFailed_ = true;
        return;
    }

    ui::Application& app = ui::Application::Instance();
    app.SetShowHint(false);
    app.SetShowHint(true);
    app.OnHint = [this](const std::string& hint) { ShowHintInStatusBar(hint); };
    app.HintFits = [this](const std::string& text) { return JvStatusBar1.Fits(text); };
    app.SetHintHidePause(1000);

    HasCdrecord = PathExists(programFolder_ + "cdrecord.exe");
    HasSyslinux = PathExists(programFolder_ + "syslinux.exe");

    JvWizardInteriorPage7.SetEnabled(HasCdrecord);
    JvWizardInteriorPage8.SetEnabled(HasCdrecord);
    JvWizardInteriorPage9.SetEnabled(HasSyslinux);

    SetCaption(WindowCaption(IsCdEdition(FileDiskOffered(), HasCdrecord)));

    expertMode_ = IsExpertSwitch(environment_.arguments);
}

bool TMainForm::PrepareWorkspace() {
    const std::string systemFolder = sysinfo::SystemFolder();
    const WorkspacePaths ws = WorkspaceFor(sysinfo::TemporaryFolder(), systemFolder);
    WorkDir = ws.WorkDir;
    WorkRootCopyDir = ws.WorkRootCopyDir;
    if (!PathExists(WorkDir)) {
        // A workspace that cannot be made is reported by FormCreate.
        CreateDirectoryW(Widen(WorkDir).c_str(), nullptr);
    }

    SystemDrive = systemFolder.empty() ? '\0' : systemFolder[0];

    CreateIsoBatchFile = ws.CreateIsoBatchFile;
    CreateIsoLogFile = ws.CreateIsoLogFile;
    CreateUsbBatchFile = ws.CreateUsbBatchFile;
    CreateUsbLogFile = ws.CreateUsbLogFile;
    BurnIsoBatchFile = ws.BurnIsoBatchFile;
    BurnIsoLogFile = ws.BurnIsoLogFile;
    ScanBusBatchFile = ws.ScanBusBatchFile;
    ScanBusLogFile = ws.ScanBusLogFile;
    BootConfigFile = ws.BootConfigFile;
    BootConfigTempFile = ws.BootConfigTempFile;
    ExcludeListFile = ws.ExcludeListFile;
    IncludeListFile = ws.IncludeListFile;
    bootLoaderCopy_ = ws.BootLoaderCopy;

    const std::string bootLoader = programFolder_ + "isolinux.bin";
    const bool complete =
        PathExists(bootLoader) && PathExists(programFolder_ + "Mkisofs.exe");

    XcopyExe = XcopyExeFor(IsWinNT, systemFolder, sysinfo::WindowsFolder());
    return complete;
}

void TMainForm::ShellStartup() {
    // The shell's folders and its copy load the shell, which the first page does not need.
    DaemonToolsExe = DaemonToolsExeFor(sysinfo::ProgramFilesFolder());
    localBrowserFolder_ = sysinfo::DocumentsFolder();
    // Every start takes the program folder's isolinux.bin afresh, so a newer one beside the
    // program goes into the next image.
    ShellCopy(Handle(), programFolder_ + "isolinux.bin", bootLoaderCopy_,
              FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI);
}

void TMainForm::UpdateSourceChoices(bool enable) {
    Source.JvRadioGroupMode.SetEnabled(enable);
    if (!enable)
        return;
    const std::string driver = FileDiskDriverFor(sysinfo::SystemFolder());
    const MountTools tools = FoundMountTools(driver);
    Source.JvRadioGroupMode.SetItemEnabled(1, tools.fileDiskExe && tools.fileDiskDriver);
    Source.JvRadioGroupMode.SetItemEnabled(2, tools.daemonTools);
    // A greyed type says what it lacks; without any, the line under the group says it too.
    Source.JvRadioGroupMode.SetItemHint(1, FileDiskMissingHint(tools, programFolder_, driver));
    Source.JvRadioGroupMode.SetItemHint(2, DaemonToolsMissingHint(tools, DaemonToolsExe));
    Source.LabelMountTools.SetText(NoMountToolLine(tools));
}

MountTools TMainForm::FoundMountTools(const std::string& fileDiskDriver) const {
    MountTools tools;
    tools.fileDiskExe = PathExists(programFolder_ + "FileDisk.exe");
    tools.fileDiskDriver = PathExists(fileDiskDriver);
    tools.daemonTools = PathExists(DaemonToolsExe);
    return tools;
}

bool TMainForm::FileDiskOffered() const {
    const MountTools tools = FoundMountTools(FileDiskDriverFor(sysinfo::SystemFolder()));
    return tools.fileDiskExe && tools.fileDiskDriver;
}

char TMainForm::FindFreeDriveLetter() {
    return FreeDriveLetter(sysinfo::DrivesInUse());
}

} // namespace kelvra::razoviv
