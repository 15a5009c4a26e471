#pragma once
// The patch program's one window: pick an old image and a diff file, and "Patch" writes
// PatchISO.bat into the workspace and runs it on a worker thread.
#include "PatchRun.h"
#include "common/Handle.h"
#include "ui/Button.h"
#include "ui/FileNameEdit.h"
#include "ui/Form.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/ProgressBar.h"
#include "ui/Timer.h"
#include "ui/ToolRun.h"
#include "ui/WorkerThread.h"

#include <functional>
#include <string>

namespace kelvra::patch {

class TMainForm : public ui::Form {
  public:
    // programPath: the running executable; bspatch.exe is looked up beside it.
    explicit TMainForm(std::string programPath);

    // Creates the window (hidden) with its controls, then runs FormCreate.
    void Initialize();

    // What "Close" ends: the processes that this window's runs started (and what those
    // started), then this program. Tests replace both so that "Close" does not end the test
    // process.
    std::function<void()> EndStartedProcesses;
    std::function<void()> EndProgram;
    // Runs the batch file hidden and waits for it to end (on the worker thread). Tests
    // replace it to follow a run step by step.
    std::function<void(const std::string&)> RunBatch;

    // ---- components, in declaration order
    ui::GroupBox JvGroupBox1; // "Original"
    ui::GroupBox JvGroupBox2; // "Diff file"
    ui::GroupBox JvGroupBox3; // "Result"
    ui::FileNameEdit JvFilenameOld;
    ui::FileNameEdit JvFilenamePatch;
    ui::FileNameEdit JvFilenameNew;
    ui::Button JvXPButtonClose;
    ui::Button JvXPButtonPatch;
    ui::WorkerThread JvThreadRunBatch;
    // Ours: how far a run is, and its check.
    ui::ProgressBar progressBar;
    ui::Label progressText;
    ui::Timer progressTimer;
    ui::ToolRun run;

    // ---- handlers
    void FormCreate();
    void JvFilenameOldChange();
    void JvFilenamePatchChange();
    void JvXPButtonPatchClick();
    void JvXPButtonCloseClick();
    void JvThreadRunBatchExecute();
    void JvThreadRunBatchFinish();

  protected:
    // Escape is "Close".
    void OnEscapeKey() override { JvXPButtonCloseClick(); }

  private:
    void CreateComponents();
    // The diff file's check and the derived name, after the old image or the diff changed.
    void ApplyChoices();
    void RemovePartialResult();
    // On the worker, after bspatch: the new image's digest, and the published checksums.
    void VerifyResult();

    // ---- state
    std::string BspatchExe;
    std::string PatchIsoBatchFile;
    std::string WorkDir;

    std::string programPath_;
    // The new image's name was chosen with its browse button: derived names leave it alone.
    bool newImageChosen_ = false;
    bool browsingNewImage_ = false;
    // The run in progress: the names it was started with (the fields stay usable meanwhile),
    // the temporary name that bspatch writes, its log, and that file as it was before.
    struct RunRecord {
        bool active = false;
        std::string oldImage, newImage, partialImage, logFile;
        FileStamp before;
        std::uint64_t expectedSize = 0; // from the diff file's header; 0: not known
        std::string diffFile;
        // Set on the worker, read once it has ended.
        std::string sha256;        // of the new image; empty when it could not be read
        std::string readError;     // why not
        std::string mismatch;      // the checksum that failed, with both values
        std::string verifiedBy;    // the checksum files that matched
    } run_;
    // Held open for the run, so that another KelvraPatch takes other file names.
    kelvra::Handle batchLock_;
};

} // namespace kelvra::patch
