#include "PatchMainForm.h"

#include "PatchBatch.h"
#include "PatchNaming.h"
#include "common/BatchText.h"
#include "common/ExecAndWait.h"
#include "common/KillProcessByName.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <exception>
#include <optional>
#include <windows.h>

namespace kelvra::patch {

namespace {

std::optional<std::string> EnvironmentVariable(const wchar_t* name) {
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                        : std::optional<std::string>("");
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(name, value.data(), n);
    value.resize(n);
    return Narrow(value);
}

std::string CurrentFolder() {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(n, L'\0');
    n = GetCurrentDirectoryW(n, folder.data());
    folder.resize(n);
    return Narrow(folder);
}

std::string TemporaryFolder() {
    return TemporaryFolderFrom(EnvironmentVariable(L"TMP"), EnvironmentVariable(L"TEMP"),
                               CurrentFolder());
}

// False on Windows 95, 98 and ME, whose COMMAND.COM needs the other form of PatchISO.bat.
bool IsWindowsNtFamily() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    return !GetVersionExW(&version) || version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

FileStamp StampOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.lastWrite = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    return stamp;
}

} // namespace

TMainForm::TMainForm(std::string programPath) : programPath_(std::move(programPath)) {
    KillProcess = &KillProcessByName;
    RunBatch = [](const std::string& batchFile) { ExecAndWait(batchFile, "", SW_HIDE, true, 0); };
}

void TMainForm::Initialize() {
    Create(std::string(kWindowCaption), 458, 305, true);
    CreateComponents();
    FormCreate();
}

void TMainForm::CreateComponents() {
    JvGroupBox1.Create(At(32, 24, 393, 65), "Original");
    JvGroupBox1.SetAnchors(ui::kAnchorStretchX);
    JvGroupBox2.Create(At(32, 96, 393, 65), "Diff file");
    JvGroupBox2.SetAnchors(ui::kAnchorStretchX);
    JvGroupBox3.Create(At(32, 168, 393, 65), "Result");
    JvGroupBox3.SetAnchors(ui::kAnchorStretchX);

    struct Field {
        ui::FileNameEdit& edit;
        ui::GroupBox& box;
        std::string_view filter;
        void (TMainForm::*change)();
    };
    const Field fields[] = {
        {JvFilenameOld, JvGroupBox1, kImageFilter, &TMainForm::JvFilenameOldChange},
        {JvFilenamePatch, JvGroupBox2, kDiffFilter, &TMainForm::JvFilenamePatchChange},
        {JvFilenameNew, JvGroupBox3, kImageFilter, &TMainForm::JvFilenameOldChange},
    };
    for (const Field& f : fields) {
        f.edit.Create(f.box.At(16, 24, 361, 21), std::string(f.filter));
        f.edit.SetAnchors(ui::kAnchorStretchX);
        f.edit.SetReadOnly(true);
        f.edit.OnChange = [this, change = f.change] { (this->*change)(); };
    }
    JvFilenameOld.SetHint("Hallo");

    JvXPButtonClose.Create(At(352, 256, 73, 21), "Close");
    JvXPButtonClose.SetAnchors(ui::kAnchorTopRight);
    JvXPButtonClose.OnClick = [this] { JvXPButtonCloseClick(); };
    JvXPButtonPatch.Create(At(32, 256, 73, 21), "Patch");
    JvXPButtonPatch.SetEnabled(false);
    JvXPButtonPatch.OnClick = [this] { JvXPButtonPatchClick(); };

    JvThreadRunBatch.ErrorCaption = std::string(kApplicationTitle);
    JvThreadRunBatch.OnExecute = [this] { JvThreadRunBatchExecute(); };
    JvThreadRunBatch.OnFinish = [this] { JvThreadRunBatchFinish(); };
}

void TMainForm::FormCreate() {
    BspatchExe = FolderOf(programPath_) + std::string(kBspatchExeName);
}

void TMainForm::JvFilenameOldChange() {
    // Kept disabled for the whole run: a second click would rewrite PatchISO.bat while the
    // running batch still reads it.
    JvXPButtonPatch.SetEnabled(PatchMayStart(JvFilenameOld.FileName(), JvFilenameNew.FileName(),
                                             JvFilenamePatch.FileName()) &&
                               !JvThreadRunBatch.Running());
}

void TMainForm::JvFilenamePatchChange() {
    JvFilenameOldChange();
    const std::string diffFile = JvFilenamePatch.FileName();
    if (diffFile.empty())
        return;
    const std::string oldImage = JvFilenameOld.FileName();
    if (!DiffFitsImage(oldImage, diffFile)) {
        ui::ShowMessage(Handle(), RefusalMessage(oldImage), std::string(kApplicationTitle),
                        MB_OK | MB_ICONERROR);
        JvFilenamePatch.SetFileName(""); // runs this handler again, which stops at once
        return;
    }
    JvFilenameNew.SetFileName(NewImageName(oldImage, diffFile));
}

void TMainForm::JvXPButtonPatchClick() {
    if (JvThreadRunBatch.Running())
        return;
    WorkDir = WorkDirFor(TemporaryFolder());
    // An existing folder is fine; any other failure shows when the batch file is written.
    CreateDirectoryW(Widen(WorkDir).c_str(), nullptr);
    PatchIsoBatchFile = WorkDir + std::string(kPatchBatchName);
    run_ = {JvFilenameOld.FileName(), JvFilenameNew.FileName(), {}};
    run_.before = StampOf(run_.newImage);
    // A run that cannot write its batch file leaves none of an earlier run behind.
    DeleteFileW(Widen(PatchIsoBatchFile).c_str());
    try {
        // The console's code page may lack a letter of a name: the short form stands in.
        WriteBatchFile(PatchIsoBatchFile,
                       PatchIsoBatchLines(BatchPathOf(FolderOf(BspatchExe)),
                                          BatchPathOf(run_.oldImage), BatchPathOf(run_.newImage),
                                          BatchPathOf(JvFilenamePatch.FileName()),
                                          IsWindowsNtFamily()));
    } catch (const std::exception& e) {
        ui::ShowMessage(Handle(), e.what(), std::string(kApplicationTitle), MB_OK | MB_ICONERROR);
        return;
    }
    JvThreadRunBatch.Start();
}

void TMainForm::JvXPButtonCloseClick() {
    KillProcess(FileNameOf(BspatchExe));
    KillProcess(FileNameOf(programPath_)); // ends this program at once
}

void TMainForm::JvThreadRunBatchExecute() {
    // The worker never touches a window: the button changes on the UI thread. There the
    // enabling rule sees the run until the finish handler, which enables "Patch" again.
    ui::Application::Instance().Post([this] { JvXPButtonPatch.SetEnabled(false); });
    RunBatch(PatchIsoBatchFile);
}

void TMainForm::JvThreadRunBatchFinish() {
    JvFilenameOldChange();
    // The batch's and bspatch's exit codes do not reach us: judge the run by its result.
    if (NewImageWritten(run_.before, StampOf(run_.newImage)))
        ui::ShowMessage(Handle(), SuccessMessage(run_.oldImage), std::string(kSuccessCaption),
                        MB_OK | MB_ICONINFORMATION);
    else
        ui::ShowMessage(Handle(), FailureMessage(run_.newImage), std::string(kApplicationTitle),
                        MB_OK | MB_ICONERROR);
}

} // namespace kelvra::patch
