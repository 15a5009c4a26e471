// The build page's handlers: the new name, Create ISO, the worker, the timer and the verdict.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/build/CreateIsoBatch.h"
#include "razoviv/build/HybridRules.h"
#include "razoviv/shell/StartupRules.h"

#include "common/PathText.h"
#include "common/ExecAndWait.h"
#include "common/FileChecks.h"
#include "common/Files.h"
#include "common/FileDigest.h"
#include "common/FollowingHash.h"
#include "common/Handle.h"
#include "common/Sha256.h"
#include "common/TextFile.h"
#include "common/Workspace.h"
#include "common/Unicode.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <shlwapi.h>

namespace kelvra::razoviv {

namespace {

// The shell's byte-size text, e.g. "532 MB".
std::string FormatByteSize(std::int64_t bytes) {
    wchar_t text[64] = {};
    StrFormatByteSizeW(bytes, text, 64);
    return Narrow(text);
}

// The size of the file's directory entry: the file mkisofs writes is not opened.
std::int64_t DirectorySizeOf(const std::string& path) {
    return static_cast<std::int64_t>(FileSizeOf(path).value_or(0));
}

int Message(HWND owner, const std::string& text, UINT flags) {
    return ui::ShowMessage(owner, text, std::string(kMessageCaption), flags);
}

std::string FullPathOrAsGiven(const std::string& path) {
    return FullPathOf(path).value_or(path);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    const std::wstring x = Widen(a), y = Widen(b);
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(),
                                static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

char UpperDriveLetterOf(const std::string& fullPath) {
    const char c = DriveLetterOf(fullPath);
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the existing file can be replaced once the new image is complete: nobody holds it
// open without letting it go.
bool Replaceable(const std::string& path) {
    return static_cast<bool>(Handle(CreateFileW(Widen(path).c_str(), DELETE,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE |
                                                    FILE_SHARE_DELETE,
                                                nullptr, OPEN_EXISTING,
                                                FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
}

// The name as the source's drive spells it, when the file is there.
std::optional<std::string> NameOnDisk(const std::string& path) {
    WIN32_FIND_DATAW found{};
    if (!FindHandle(FindFirstFileW(Widen(path).c_str(), &found)))
        return std::nullopt;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::nullopt;
    return Narrow(found.cFileName);
}

} // namespace

std::optional<std::string> ImageFileNamed(const std::string& path) {
    // No wildcard may turn a name into a pattern.
    if (path.find_first_of("*?") != std::string::npos)
        return std::nullopt;
    return NameOnDisk(path);
}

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
    // Nothing is deleted here: Create ISO asks before a file is replaced, and replaces it only
    // with a complete image.
    Build.JvComboEditNewISOName.SetFileName(*chosen);
}

bool TMainForm::NewImageIsTheSource(const std::string& name) {
    const std::string full = FullPathOrAsGiven(name);
    if (SourceMode != smCdRom) {
        const std::string source = Source.JvFilenameEditISOFilename.FileName();
        if (!source.empty() &&
            (SameNameIgnoringCase(full, FullPathOrAsGiven(source)) || SameFileOnDisk(name, source)))
            return true;
    }
    // Nothing can be written onto the mounted image or the CD; a name there is a mistake.
    const char drive = UpperDriveLetterOf(full);
    const char source = SourceDrive >= 'a' && SourceDrive <= 'z'
                            ? static_cast<char>(SourceDrive - 'a' + 'A')
                            : SourceDrive;
    return drive != '\0' && drive == source;
}

void TMainForm::RemovePartImage(const std::string& part, bool toolsJustEnded) {
    if (part.empty())
        return;
    if (!toolsJustEnded) {
        DeleteFileW(Widen(part).c_str());
        return;
    }
    // Under Wine the Linux tool behind a bridge ends a moment after the bridge and may still
    // create its file: remove it until it stays away.
    const std::wstring wide = Widen(part);
    const DWORD start = GetTickCount();
    DWORD absentSince = start;
    while (GetTickCount() - start < 5000) {
        if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileW(wide.c_str());
            absentSince = GetTickCount();
        } else if (GetTickCount() - absentSince >= 600) {
            break;
        }
        Sleep(50);
    }
}

void TMainForm::DiscardRunningBuild() {
    // Called once the tools are ended: the unfinished image goes, the existing file stays.
    if (Build.partCreated)
        RemovePartImage(Build.partImage, true);
    Build.partImage.clear();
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
    s.hybrid = PathExists(ProgramFolder() + std::string(kIsohybridExe));
    s.efiBootImage = EfiBootImageOf(SourceDrive, PathExists);
    if (ReadBuildInputs)
        ReadBuildInputs(s);
    s.removals = WithReplacedFiles(
        s.removals, ReplacedImageFiles(SourceDrive, s.modules, s.optional, ImageFileNamed));
    return s;
}

void TMainForm::JvXPButton1Click() {
    // A press that reaches here during a run (queued before the button greyed) must not ask
    // about, or empty the log of, the run that goes on.
    if (Build.run.Running() || Build.JvThreadCreateISO.Running() || !Build.partImage.empty())
        return;
    const std::string name = Build.JvComboEditNewISOName.FileName();
    if (name.empty()) {
        Message(Handle(), "Please select a new ISO filename first!", MB_OK | MB_ICONINFORMATION);
        // Back in the field: a name typed now must not reach a button's mnemonic.
        Build.JvComboEditNewISOName.Focus();
        return;
    }
    if (SourceMode == smFileDisk)
        SourceDrive = MountDrive;
    if (SourceMode == smCdRom)
        SourceDrive = Source.JvDriveComboCDROM.Drive();
    if (NewImageIsTheSource(name)) {
        Message(Handle(),
                "Please select a different ISO filename\r\nSource and destination file "
                "should be different",
                MB_OK | MB_ICONINFORMATION);
        Build.JvComboEditNewISOName.SetFileName("");
        Build.JvComboEditNewISOName.Focus();
        return;
    }
    if (PathExists(name)) {
        if (Message(Handle(), name + " already exists. Overwrite this file?",
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // Replaced only by a complete image; a file held by another program could not be.
        if (!Replaceable(name)) {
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
    if (!IsWinNT) {
        Message(Handle(),
                "Status information is not available for Windows 95/98/ME!\r\nPlease be "
                "patience and check the logfile",
                MB_OK | MB_ICONWARNING);
        for (const char* pif : {"CreateISO.pif", "CreateUSB.pif", "ScanBus.pif", "BurnISO.pif"}) {
            const std::string from = ProgramFolder() + pif;
            if (PathExists(from))
                CopyFileW(Widen(from).c_str(), Widen(WorkDir + "\\" + pif).c_str(), FALSE);
        }
    }
    const std::int64_t estimate = EstimateImageSize();
    JvStatusBar1.SetSimpleText("Creating " + name + "...." + FormatByteSize(estimate));
    if (estimate / 1024 / 1024 > 700)
        ui::ShowMessage(Handle(),
                        "New ISO size is about " + FormatByteSize(estimate) +
                            ". Maybe this size is to big to burn.\r\n" +
                            OverCdNote(estimate, ChosenStickTarget()),
                        "Warning", MB_OK | MB_ICONINFORMATION);
    try {
        ShowLogFile(CreateIsoLogFile, Build.MemoCreateISO, lmOpen);
    } catch (const std::exception& e) {
        Message(Handle(), e.what(), MB_OK | MB_ICONERROR);
        return;
    }
    Build.estimate = estimate;
    TestBootImageBuilt("", false);
    CreateIsoInputs = TakeCreateIsoSnapshot();
    CreateIsoInputs.partImage = PartImageName(name, PathExists);
    Build.partImage = CreateIsoInputs.partImage;
    Build.partCreated = false;
    Build.partSha256.clear();
    // The worker changes no window itself: the run's start shows here. The name stays as it
    // is until the run has ended: the image takes that name then.
    Build.JvXPButton1.SetEnabled(false);
    Build.JvComboEditNewISOName.SetEnabled(false);
    Build.run.Start();
}

void TMainForm::JvThreadCreateISOExecute() {
    WriteCreateIsoBatch(CreateIsoInputs, CreateIsoBatchFile, &Build.partCreated);
    const std::string part = CreateIsoInputs.partImage;
    std::optional<std::string> digest;
    {
        // Hashed as mkisofs writes it, on the other core: the proof costs no second read.
        FollowingHash hash(part);
        ExecAndWait(CreateIsoBatchFile, "", SW_HIDE, true, 0);
        digest = hash.Finish();
    }
    // isohybrid has written the image's first sectors (and maybe its end) after mkisofs.
    if (CreateIsoInputs.hybrid)
        digest.reset();
    if (!digest && !Build.run.Cancelled() && DirectorySizeOf(part) > 0) {
        // The image could not be followed to its end: read once more, with progress.
        Build.run.BeginVerifying();
        const FileDigestResult read =
            DigestFile(part, false, &Build.run.Verification(), &Build.run.Cancelled());
        if (read.outcome == ReadOutcome::Done)
            digest = read.sha256;
    }
    Build.partSha256 = digest.value_or("");
}

void TMainForm::JvTimerCreateISOTimer() {
    Build.run.Look();
}

void TMainForm::LookAtBuild() {
    // During a run the image grows under its part name.
    const std::int64_t size = DirectorySizeOf(
        Build.partImage.empty() ? Build.JvComboEditNewISOName.FileName() : Build.partImage);
    Build.JvStaticText1.SetText(FormatByteSize(size));
    ShowLogFile(CreateIsoLogFile, Build.MemoCreateISO, lmPoll);
}

ui::RunMeasure TMainForm::MeasureBuild() {
    const std::int64_t size = DirectorySizeOf(
        Build.partImage.empty() ? Build.JvComboEditNewISOName.FileName() : Build.partImage);
    ui::RunMeasure m;
    m.done = static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
    // mkisofs's own share, once it says it, knows the final size better than the estimate.
    if (BuildPercent >= 1 && BuildPercent <= 100 && size > 0)
        m.total = m.done * 100 / static_cast<std::uint64_t>(BuildPercent);
    else
        m.total = static_cast<std::uint64_t>(std::max<std::int64_t>(Build.estimate, size));
    return m;
}

std::string TMainForm::ChecksumNote(const std::string& image) {
    const std::string hex = Build.partSha256;
    if (hex.empty())
        return {};
    const std::string sums = image + ".sha256";
    try {
        // A line feed alone: sha256sum would take a carriage return for part of the name.
        WriteFileBytes(sums, Sha256SumLine(hex, FileNameOf(image)) + "\n");
    } catch (const std::exception&) {
        // The sum is still shown; only its file is missing.
        return "\r\nSHA-256: " + hex;
    }
    return "\r\nSHA-256: " + hex + " (in " + FileNameOf(sums) + ")";
}

void TMainForm::JvThreadCreateISOFinish() {
    // Also after an error on the worker: the page stays usable.
    Build.JvTimerCreateISO.SetEnabled(false);
    Build.JvXPButton1.SetEnabled(true);
    Build.JvComboEditNewISOName.SetEnabled(true);
    ShowLogFile(CreateIsoLogFile, Build.MemoCreateISO, lmClose);
    const std::string part = Build.partImage;
    // mkisofs was ended by the close request, which goes on to end the program: no verdict
    // box may hold it open.
    if (Closing) {
        DiscardRunningBuild();
        return;
    }
    const std::string log = ReadFileBytes(CreateIsoLogFile).value_or("");
    Build.MemoCreateISO.SetLogText(ToolOutputAsUtf8(log));
    const std::string name = CreateIsoInputs.newImage;
    // Only a complete image takes the name, replacing the file the user agreed to lose.
    const bool made = BuildSucceeded(log, DirectorySizeOf(part), CreateIsoInputs.hybrid) &&
                      MoveFileExW(Widen(part).c_str(), Widen(name).c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!made && Build.partCreated)
        RemovePartImage(part, false);
    Build.partImage.clear();
    // A run shorter than one tick still shows what it made.
    Build.JvStaticText1.SetText(FormatByteSize(made ? DirectorySizeOf(name) : 0));
    if (made) {
        TestBootImageBuilt(name, CreateIsoInputs.hybrid);
        Message(Handle(), BuildSuccessMessage(name, CreateIsoInputs.hybrid) + ChecksumNote(name),
                MB_OK | MB_ICONINFORMATION);
    } else {
        Message(Handle(), BuildFailureMessage(name, log), MB_OK | MB_ICONERROR);
    }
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
    bool found = false;
    try {
        found = FillRecorderList();
    } catch (const std::exception& e) {
        // ScanBus.bat could not be written: said as such, and the move goes on as without a
        // recorder.
        Message(Handle(), e.what(), MB_OK | MB_ICONERROR);
        JvStatusBar1.SetSimpleText("Failed.");
        return;
    }
    if (found) {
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
