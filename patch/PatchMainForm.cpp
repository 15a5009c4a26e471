#include "PatchMainForm.h"

#include "BsdiffHeader.h"
#include "ChecksumFiles.h"
#include "PatchBatch.h"
#include "PatchNaming.h"
#include "common/PathText.h"
#include "common/ExecAndWait.h"
#include "common/FileChecks.h"
#include "common/FileDigest.h"
#include "common/Files.h"
#include "common/Handle.h"
#include "common/SystemError.h"
#include "common/SystemInfo.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <exception>
#include <optional>
#include <windows.h>

namespace kelvra::patch {

namespace {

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

// The size the diff file says the new image has; 0 when its header does not say.
std::uint64_t ExpectedResultSize(const std::string& diffFile) {
    kelvra::Handle file(CreateFileW(Widen(diffFile).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    char header[32] = {};
    DWORD n = 0;
    if (!file || !ReadFile(file.get(), header, sizeof header, &n, nullptr))
        return 0;
    return BsdiffNewSize(std::string_view(header, n)).value_or(0);
}

std::string ReadLog(const std::string& path) {
    std::string text = ReadFileBytes(path).value_or("");
    // The end of a long log is enough for its last error line.
    if (text.size() > (1u << 20))
        text.erase(0, text.size() - (1u << 16));
    return text;
}

} // namespace

TMainForm::TMainForm(std::string programPath) : programPath_(std::move(programPath)) {
    EndStartedProcesses = &kelvra::EndStartedProcesses;
    // At once, as the program ended itself by name before: no clean-up of ours follows.
    EndProgram = [] { TerminateProcess(GetCurrentProcess(), 0); };
    RunBatch = [](const std::string& batchFile) { ExecAndWait(batchFile, "", SW_HIDE, true, 0); };
}

void TMainForm::Initialize() {
    Create(std::string(kWindowCaption), 458, 305, true);
    CreateComponents();
    FormCreate();
}

void TMainForm::CreateComponents() {
    JvGroupBox1.Create(At(32, 24, 393, 65), "&Original");
    JvGroupBox1.SetAnchors(ui::kAnchorStretchX);
    JvGroupBox2.Create(At(32, 96, 393, 65), "&Diff file");
    JvGroupBox2.SetAnchors(ui::kAnchorStretchX);
    JvGroupBox3.Create(At(32, 168, 393, 65), "&Result");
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
        // Right after its frame in tab order: the frame's mnemonic leads into the field.
        SetWindowPos(f.edit.Handle(), f.box.Handle(), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        f.edit.SetAnchors(ui::kAnchorStretchX);
        f.edit.SetReadOnly(true);
        f.edit.OnChange = [this, change = f.change] { (this->*change)(); };
    }
    // The two inputs may also be typed, pasted or dropped; the result's name is derived or
    // chosen with its dialog.
    JvFilenameOld.SetTypedEntry(std::string(kApplicationTitle));
    JvFilenamePatch.SetTypedEntry(std::string(kApplicationTitle));
    JvFilenameOld.SetHint("Hallo");
    // The new image may be any name, also one that does not exist yet.
    JvFilenameNew.SetSaveTarget(true);
    // A diff file chosen before may not fit another old image, and a derived name follows it.
    JvFilenameOld.OnChange = [this] {
        JvFilenameOldChange();
        ApplyChoices();
    };
    JvFilenameNew.OnChange = [this] {
        newImageChosen_ = newImageChosen_ || browsingNewImage_;
        JvFilenameOldChange();
    };
    JvFilenameNew.BrowseButton().OnClick = [this] {
        browsingNewImage_ = true;
        JvFilenameNew.Browse();
        browsingNewImage_ = false;
    };

    progressBar.Create(At(112, 258, 233, 17));
    progressBar.SetAnchors(ui::kAnchorStretchX);
    progressText.Create(At(32, 281, 393, 16), "", SS_CENTER);
    progressText.SetAnchors(ui::kAnchorStretchX);
    // Patch at the left before Close at the right, in tab order as on the screen.
    JvXPButtonPatch.Create(At(32, 256, 73, 21), "&Patch");
    JvXPButtonPatch.SetEnabled(false);
    JvXPButtonPatch.OnClick = [this] { JvXPButtonPatchClick(); };
    JvXPButtonClose.Create(At(352, 256, 73, 21), "&Close");
    JvXPButtonClose.SetAnchors(ui::kAnchorTopRight);
    JvXPButtonClose.OnClick = [this] { JvXPButtonCloseClick(); };

    JvThreadRunBatch.ErrorCaption = std::string(kApplicationTitle);
    progressTimer.SetInterval(500);
    run.Attach(JvThreadRunBatch, progressTimer, &progressBar, &progressText,
               [this] { return Handle(); });
    run.OnTools = [this] { JvThreadRunBatchExecute(); };
    run.OnMeasure = [this] {
        // The result grows under its temporary name towards the size the diff promises.
        const FileStamp now = StampOf(run_.partialImage);
        return ui::RunMeasure{now.exists ? now.size : 0, run_.expectedSize};
    };
    run.OnVerdict = [this] { JvThreadRunBatchFinish(); };
}

void TMainForm::FormCreate() {
    BspatchExe = FolderOf(programPath_) + std::string(kBspatchExeName);
}

void TMainForm::JvFilenameOldChange() {
    // Kept disabled for the whole run: a second click would rewrite PatchISO.bat while the
    // running batch still reads it.
    JvXPButtonPatch.SetEnabled(PatchMayStart(JvFilenameOld.FileName(), JvFilenameNew.FileName(),
                                             JvFilenamePatch.FileName()) &&
                               !run_.active && !JvThreadRunBatch.Running());
}

void TMainForm::JvFilenamePatchChange() {
    JvFilenameOldChange();
    ApplyChoices();
}

void TMainForm::ApplyChoices() {
    const ChoiceOutcome out =
        AfterChoiceChanged({JvFilenameOld.FileName(), JvFilenamePatch.FileName(),
                            JvFilenameNew.FileName(), newImageChosen_});
    if (out.refusal) {
        ui::ShowMessage(Handle(), *out.refusal, std::string(kApplicationTitle),
                        MB_OK | MB_ICONERROR);
        JvFilenamePatch.Focus();
    }
    if (out.clearDiff)
        JvFilenamePatch.SetFileName(""); // runs the diff's handler again, which stops at once
    if (out.newImage)
        JvFilenameNew.SetFileName(*out.newImage);
}

void TMainForm::JvXPButtonPatchClick() {
    if (run_.active || JvThreadRunBatch.Running())
        return;
    const std::string oldImage = JvFilenameOld.FileName(), newImage = JvFilenameNew.FileName(),
                      diffFile = JvFilenamePatch.FileName();
    if (!PatchMayStart(oldImage, newImage, diffFile))
        return;
    // Nothing is written before the result is known to be neither input, by name or on disk.
    ResultClash clash = ResultClashWith(oldImage, newImage, diffFile);
    if (clash == ResultClash::None && SameFileOnDisk(newImage, oldImage))
        clash = ResultClash::OldImage;
    if (clash == ResultClash::None && SameFileOnDisk(newImage, diffFile))
        clash = ResultClash::DiffFile;
    if (clash != ResultClash::None) {
        ui::ShowMessage(Handle(), ResultClashMessage(clash, newImage),
                        std::string(kApplicationTitle), MB_OK | MB_ICONERROR);
        JvFilenameNew.Focus();
        return;
    }
    if (FileExists(newImage) &&
        ui::ShowMessage(Handle(), ReplaceQuestion(newImage), std::string(kApplicationTitle),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    WorkDir = sysinfo::WorkspaceFolder() + "\\";
    // An existing folder is fine; any other failure shows when the batch file is written.
    CreateDirectoryW(Widen(WorkDir).c_str(), nullptr);
    // The first batch file that no other running KelvraPatch holds.
    int slot = 1;
    for (; slot < 99; ++slot) {
        kelvra::Handle probe(CreateFileW(Widen(WorkDir + PatchBatchName(slot)).c_str(),
                                         GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (probe || GetLastError() != ERROR_SHARING_VIOLATION)
            break;
    }
    PatchIsoBatchFile = WorkDir + PatchBatchName(slot);
    RunRecord run;
    run.oldImage = oldImage;
    run.newImage = newImage;
    // bspatch writes under a name that no file has yet, made here so that it is this run's
    // own: a file of the user's that happens to bear the name is never written or removed.
    bool fresh = false;
    for (int number = 1; number <= kTemporaryResultNumbers && !fresh; ++number) {
        run.partialImage = TemporaryResultName(newImage, number);
        kelvra::Handle made(CreateFileW(Widen(run.partialImage).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = made ? ERROR_SUCCESS : GetLastError();
        // A folder that cannot be written is bspatch's to report, with its reason.
        fresh = made ||
                (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
                 GetFileAttributesW(Widen(run.partialImage).c_str()) == INVALID_FILE_ATTRIBUTES);
    }
    if (!fresh) {
        ui::ShowMessage(Handle(),
                        FailureMessage(newImage, "Every temporary name beside it is taken (" +
                                                     TemporaryResultName(newImage) + " ...)."),
                        std::string(kApplicationTitle), MB_OK | MB_ICONERROR);
        return;
    }
    run.logFile = WorkDir + PatchLogName(slot);
    run.before = StampOf(run.partialImage);
    run.diffFile = diffFile;
    run.expectedSize = ExpectedResultSize(diffFile);
    try {
        // The console's code page may lack a letter of a name: the short form stands in.
        WriteBatchFile(PatchIsoBatchFile,
                       PatchIsoBatchLines(BatchPathOf(FolderOf(BspatchExe)), BatchPathOf(oldImage),
                                          BatchPathOf(run.partialImage), BatchPathOf(diffFile),
                                          BatchPathOf(run.logFile),
                                          sysinfo::IsWindowsNtFamily()));
    } catch (const std::exception& e) {
        // The slot's file is ours (no running KelvraPatch holds it): no batch file is left.
        DeleteFileW(Widen(PatchIsoBatchFile).c_str());
        DeleteFileW(Widen(run.partialImage).c_str()); // made by this run
        ui::ShowMessage(Handle(), e.what(), std::string(kApplicationTitle), MB_OK | MB_ICONERROR);
        return;
    }
    // Others may read it (the command interpreter does), nobody may change it.
    batchLock_.reset(CreateFileW(Widen(PatchIsoBatchFile).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
    // A log of an earlier run must not speak for this one.
    DeleteFileW(Widen(run.logFile).c_str());
    run.active = true;
    run_ = std::move(run);
    JvXPButtonPatch.SetEnabled(false);
    this->run.Start();
}

void TMainForm::JvXPButtonCloseClick() {
    // A check that runs stops; no verdict follows.
    run.RequestClose();
    EndStartedProcesses();
    if (run_.active)
        RemovePartialResult();
    EndProgram(); // nothing after this runs
}

void TMainForm::RemovePartialResult() {
    // Under Wine the Linux tool behind the bridge ends a moment after the bridge (it notices
    // within a fraction of a second) and may still create its file: remove it until it stays
    // away.
    const std::wstring partial = Widen(run_.partialImage);
    const DWORD start = GetTickCount();
    DWORD absentSince = start;
    while (GetTickCount() - start < 5000) {
        if (GetFileAttributesW(partial.c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileW(partial.c_str());
            absentSince = GetTickCount();
        } else if (GetTickCount() - absentSince >= 600) {
            break;
        }
        Sleep(50);
    }
}

void TMainForm::JvThreadRunBatchExecute() {
    RunBatch(PatchIsoBatchFile);
    if (!run.Cancelled())
        VerifyResult();
}

void TMainForm::VerifyResult() {
    const std::string log = ReadLog(run_.logFile);
    if (BspatchFailed(log) || !NewImageWritten(run_.before, StampOf(run_.partialImage)))
        return;
    const std::vector<ExpectedDigest> expected = FindExpectedDigests(
        run_.newImage, run_.diffFile, [](const std::string& p) { return FileExists(p); },
        [](const std::string& p) { return ReadFileBytes(p); });
    bool md5 = false;
    for (const ExpectedDigest& e : expected)
        md5 = md5 || e.kind == DigestKind::Md5;
    run.BeginVerifying();
    const FileDigestResult digest =
        DigestFile(run_.partialImage, md5, &run.Verification(), &run.Cancelled());
    if (digest.outcome != ReadOutcome::Done) {
        run_.readError = digest.error;
        return;
    }
    run_.sha256 = digest.sha256;
    for (const ExpectedDigest& e : expected) {
        const std::string actual =
            e.kind == DigestKind::Sha256 ? digest.sha256 : digest.md5.value_or("");
        if (actual != e.hex) {
            run_.mismatch = "Its " + std::string(DigestName(e.kind)) + " does not match " +
                            e.checksumFile + ":\r\nexpected " + e.hex + ",\r\nfound    " + actual +
                            ".";
            return;
        }
        run_.verifiedBy += (run_.verifiedBy.empty() ? "" : ", ") + e.checksumFile;
    }
}

void TMainForm::JvThreadRunBatchFinish() {
    run_.active = false;
    batchLock_.reset();
    JvFilenameOldChange();
    // The batch records bspatch's status in the log; the file must be there as well, and
    // equal what its publisher says. Only then does it take the new image's name, replacing
    // a file that the user agreed to lose.
    const std::string log = ReadLog(run_.logFile);
    const std::wstring partial = Widen(run_.partialImage);
    std::string reason;
    if (!BspatchFailed(log) && NewImageWritten(run_.before, StampOf(run_.partialImage))) {
        if (!run_.mismatch.empty()) {
            // Kept for the user to look at: it is not the image that was published.
            ui::ShowMessage(Handle(),
                            FailureMessage(run_.newImage, run_.mismatch + "\r\nThe file is kept as " +
                                                              run_.partialImage + "."),
                            std::string(kApplicationTitle), MB_OK | MB_ICONERROR);
            return;
        }
        if (run_.sha256.empty()) {
            reason = run_.readError;
        } else if (MoveFileExW(partial.c_str(), Widen(run_.newImage).c_str(),
                               MOVEFILE_REPLACE_EXISTING)) {
            ui::ShowMessage(Handle(),
                            SuccessMessage(run_.oldImage) + "\r\n" +
                                ProofNote(run_.sha256, run_.verifiedBy),
                            std::string(kSuccessCaption), MB_OK | MB_ICONINFORMATION);
            return;
        } else {
            reason = SystemMessage(GetLastError());
        }
    } else {
        reason = LastErrorLine(log);
    }
    DeleteFileW(partial.c_str());
    ui::ShowMessage(Handle(), FailureMessage(run_.newImage, reason), std::string(kApplicationTitle),
                    MB_OK | MB_ICONERROR);
}

} // namespace kelvra::patch
