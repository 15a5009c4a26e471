#pragma once
// One long run of a page: its batch file on a worker, its log followed by a timer, its
// progress on a bar with the share done, the speed and the time left (also on the taskbar
// button), an optional check of the result with progress of its own, and its verdict. The four
// runs (image build, burn, stick, patch) differ only in what they hand in here.
#include "common/FileDigest.h"
#include "common/ProgressMeter.h"
#include "ui/TaskbarProgress.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <windows.h>

namespace kelvra::ui {

class Label;
class ProgressBar;
class Timer;
class WorkerThread;

// How far the tools are, as the page measures it at a look: bytes done of the total
// (0: not known yet).
struct RunMeasure {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

class ToolRun {
  public:
    ToolRun() = default;
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    // The page's own worker and timer (the run takes their events), its bar and the line
    // beside it (either may be null), and the window whose taskbar button shows the progress.
    void Attach(WorkerThread& worker, Timer& timer, ProgressBar* bar, Label* text,
                std::function<HWND()> owner);

    // On the worker: the tools (and the check of their result, through the Verify calls).
    std::function<void()> OnTools;
    // On the UI thread at each look: follow the log. An exception stops the looking for this
    // run (the look has said what went wrong).
    std::function<void()> OnLook;
    // On the UI thread at each look while the tools run.
    std::function<RunMeasure()> OnMeasure;
    // On the UI thread once the worker has ended, the page usable again: the verdict. Not
    // called after a close request.
    std::function<void()> OnVerdict;
    // Instead of the verdict after a close request: what the run leaves must go.
    std::function<void()> OnDiscard;
    // The clock of the speed figures, in seconds (tests set their own).
    std::function<double()> Clock;

    // Call on the UI thread once the page has prepared the run. False, and nothing started,
    // while a run is active: a second press changes nothing.
    bool Start();
    // From Start until the verdict (or the discard) has run.
    bool Running() const { return running_; }
    // The close request: a check that runs stops, and no verdict follows.
    void RequestClose();
    bool CloseRequested() const { return closeRequested_; }

    // One look: the log, the bar and its line. The timer calls it; so may a page.
    void Look();

    // On the worker, after the tools: from here on the bar follows the check of the result
    // ("Verifying…"), which counts its bytes in Verification().
    // A check of many files tells their whole size here and FileVerified after each file;
    // Verification() then counts within the file at hand.
    void BeginVerifying(std::uint64_t wholeSize = 0);
    void FileVerified(std::uint64_t size) { verifiedFiles_ += size; }
    FileProgress& Verification() { return verification_; }
    // Set by a close request: a check stops as soon as it sees it.
    const std::atomic<bool>& Cancelled() const { return closeRequested_; }

    // The line beside the bar at the last look ("42 % · 12.3 MB/s · 0:35 left").
    const std::string& ProgressLine() const { return line_; }

  private:
    void Finished();
    void ShowProgress();
    double Now() const;

    WorkerThread* worker_ = nullptr;
    Timer* timer_ = nullptr;
    ProgressBar* bar_ = nullptr;
    Label* text_ = nullptr;
    std::function<HWND()> owner_;
    TaskbarProgress taskbar_;
    ProgressMeter meter_;
    std::string line_;
    bool running_ = false;
    bool inLook_ = false;
    bool lookFailed_ = false;
    bool shownVerifying_ = false;
    std::atomic<bool> closeRequested_{false};
    std::atomic<bool> verifying_{false};
    FileProgress verification_;
    std::atomic<std::uint64_t> wholeSize_{0};
    std::atomic<std::uint64_t> verifiedFiles_{0};
};

} // namespace kelvra::ui
