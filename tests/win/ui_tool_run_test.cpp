// The run helper's contract, in-process: one run at a time, the close request, a look that
// fails, the figures beside the bar, the check's own progress; and a log view that follows
// long lines without scrolling sideways.
#include "support/Pump.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/LogView.h"
#include "ui/ProgressBar.h"
#include "ui/Timer.h"
#include "ui/ToolRun.h"
#include "ui/WorkerThread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <windows.h>

using namespace kelvra;

namespace {

// Initializes the application before creating the 400 by 300 window that each test's controls are
// placed in through At.
class Host : public ui::Form {
  public:
    Host() {
        ui::Application::Instance().Initialize();
        Create("host", 400, 300, true);
    }
    void OnDestroyed() override {}
};

// A page with its run; the tools wait until the test lets them go.
struct Page {
    // host is declared first, so it exists before bar and text are created inside it here. The
    // callbacks capture this and read the Page's fields while the run goes on.
    Page() {
        bar.Create(host.At(10, 10, 300, 14));
        text.Create(host.At(10, 30, 300, 14), "");
        // A manual-reset event created unsignaled. Every OnTools call blocks on it until the test
        // signals it, or 30 seconds pass. It stays signaled afterwards, so a test that starts
        // another run resets it first.
        release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        run.Attach(worker, timer, &bar, &text, [this] { return host.Handle(); });
        // The run reads its time from now, which the tests set by hand. The speed and time-left
        // figures therefore follow the test's seconds, not the wall clock.
        run.Clock = [this] { return now; };
        // Start returns while these tools are still blocked, so they run beside the test thread;
        // that is why toolRuns is atomic. afterTools lets a test act at the end of the tools, on
        // that same thread.
        run.OnTools = [this] {
            ++toolRuns;
            WaitForSingleObject(release, 30000);
            if (afterTools)
                afterTools();
        };
        // Each Look reads the figures through here, so a test sets done and total before it calls
        // Look.
        run.OnMeasure = [this] { return ui::RunMeasure{done, total}; };
        run.OnVerdict = [this] { ++verdicts; };
        run.OnDiscard = [this] { ++discards; };
    }
    // Lets any blocked tools go and pumps messages until the run has ended, so no callback is left
    // to use the Page's members once they are gone.
    ~Page() {
        SetEvent(release);
        test::PumpUntil([&] { return !run.Running(); });
        CloseHandle(release);
    }
    // Releases and waits as the destructor does, and returns what PumpUntil returns so a test can
    // assert that the run finished.
    bool Ended() {
        SetEvent(release);
        return test::PumpUntil([&] { return !run.Running(); });
    }

    Host host;
    ui::ProgressBar bar;
    ui::Label text;
    ui::WorkerThread worker;
    ui::Timer timer;
    ui::ToolRun run;
    HANDLE release = nullptr;
    double now = 0;
    std::uint64_t done = 0, total = 0;
    std::atomic<int> toolRuns{0};
    int verdicts = 0, discards = 0;
    std::function<void()> afterTools;
};

TEST(ToolRun, OneRunAtATimeAndAVerdictAtItsEnd) {
    Page p;
    ASSERT_TRUE(p.run.Start());
    EXPECT_TRUE(p.run.Running());
    EXPECT_TRUE(p.timer.Enabled());
    // A second press while the tools run starts nothing.
    EXPECT_FALSE(p.run.Start());
    ASSERT_TRUE(p.Ended());
    EXPECT_EQ(p.toolRuns, 1);
    EXPECT_EQ(p.verdicts, 1);
    EXPECT_EQ(p.discards, 0);
    // The timer runs only while a run is going. Once the run has ended, the bar is back at 0 and
    // the line beside it is empty.
    EXPECT_FALSE(p.timer.Enabled());
    EXPECT_EQ(p.bar.Position(), 0);
    EXPECT_EQ(p.text.Text(), "");
    // And the next run may start.
    ResetEvent(p.release);
    // The event is still signaled from Ended and was reset above, so this run's tools block again
    // until the second Ended.
    ASSERT_TRUE(p.run.Start());
    ASSERT_TRUE(p.Ended());
    EXPECT_EQ(p.verdicts, 2);
}

TEST(ToolRun, AStartDuringTheVerdictStartsNothing) {
    Page p;
    // Replaces the counting callback so that a Start tried from inside the verdict is checked
    // while the run still counts as started.
    p.run.OnVerdict = [&] {
        ++p.verdicts;
        // A press queued while the verdict box is up.
        EXPECT_FALSE(p.run.Start());
    };
    ASSERT_TRUE(p.run.Start());
    ASSERT_TRUE(p.Ended());
    EXPECT_EQ(p.verdicts, 1);
    EXPECT_EQ(p.toolRuns, 1);
}

TEST(ToolRun, TheCloseRequestMidRunGivesNoVerdictAndStopsTheCheck) {
    Page p;
    std::atomic<bool> sawCancel{false};
    // This runs once the tools are released, which is after RequestClose. BeginVerifying is
    // therefore reached with the close already requested, and the test expects the cancel flag to
    // read true.
    p.afterTools = [&] {
        p.run.BeginVerifying();
        sawCancel = p.run.Cancelled().load();
    };
    ASSERT_TRUE(p.run.Start());
    p.run.RequestClose();
    // The close request stops the timer at once, even while the tools are still blocked.
    EXPECT_FALSE(p.timer.Enabled());
    ASSERT_TRUE(p.Ended());
    EXPECT_TRUE(sawCancel);
    // A closed run ends through OnDiscard instead of OnVerdict.
    EXPECT_EQ(p.verdicts, 0);
    EXPECT_EQ(p.discards, 1);
}

TEST(ToolRun, ALookThatFailsIsNotRepeatedInThatRun) {
    Page p;
    int looks = 0;
    // Every look throws, yet OnLook is called only once in the run. Later looks still read the
    // figures and move the bar.
    p.run.OnLook = [&] {
        ++looks;
        throw std::runtime_error("the log is gone");
    };
    ASSERT_TRUE(p.run.Start());
    p.run.Look();
    p.run.Look();
    EXPECT_EQ(looks, 1);
    // The bar still moves.
    p.total = 1000;
    p.done = 500;
    p.run.Look();
    // With 500 of 1000 done the bar reads 500, so half of the work is 500 on the bar.
    EXPECT_EQ(p.bar.Position(), 500);
    ASSERT_TRUE(p.Ended());
    // A new run looks again.
    ResetEvent(p.release);
    ASSERT_TRUE(p.run.Start());
    p.run.Look();
    EXPECT_EQ(looks, 2);
}

TEST(ToolRun, TheLineBesideTheBarHoldsShareSpeedAndTimeLeft) {
    Page p;
    ASSERT_TRUE(p.run.Start());
    // The expected speed is done divided by the clock's seconds since the start at 0. At 2.5 s,
    // 20,000,000 give 8.0 MB/s, and the 80,000,000 still left take 10 s, shown as 0:10.
    p.total = 100'000'000;
    struct Step {
        double seconds;
        std::uint64_t done;
        const char* line;
    } steps[] = {
        {0.0, 0, "0 %"},
        {1.0, 10'000'000, "10 % \xC2\xB7 10.0 MB/s \xC2\xB7 0:09 left"},
        {2.0, 20'000'000, "20 % \xC2\xB7 10.0 MB/s \xC2\xB7 0:08 left"},
        // A stall of one look does not throw the figure: the average is over seconds.
        {2.5, 20'000'000, "20 % \xC2\xB7 8.0 MB/s \xC2\xB7 0:10 left"},
        {5.0, 50'000'000, "50 % \xC2\xB7 10.0 MB/s \xC2\xB7 0:05 left"},
    };
    for (const Step& s : steps) {
        p.now = s.seconds;
        p.done = s.done;
        p.run.Look();
        EXPECT_EQ(p.run.ProgressLine(), s.line) << s.seconds;
        EXPECT_EQ(p.text.Text(), s.line);
    }
    EXPECT_EQ(p.bar.Position(), 500);
}

TEST(ToolRun, TheCheckHasItsOwnFiguresOverAllItsFiles) {
    Page p;
    // Two manual-reset events pass control between the threads. checking says the worker has set
    // the check's figures, and checked lets the worker finish after the test has looked.
    HANDLE checking = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE checked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    p.afterTools = [&] {
        // The check covers 4,000,000 in all. The finished first file (1,000,000) plus 1,000,000 of
        // the current 2,000,000 make 2,000,000, which is half. The line shows 50 % and the bar
        // 500, while the tools' own measure reads 10 of 10.
        p.run.BeginVerifying(4'000'000);
        p.run.FileVerified(1'000'000); // a first file done
        p.run.Verification().total = 2'000'000;
        p.run.Verification().done = 1'000'000; // half of the second
        SetEvent(checking);
        WaitForSingleObject(checked, 30000);
    };
    p.total = 10;
    p.done = 10;
    ASSERT_TRUE(p.run.Start());
    SetEvent(p.release);
    ASSERT_TRUE(test::PumpUntil([&] { return WaitForSingleObject(checking, 0) == WAIT_OBJECT_0; }));
    p.now = 10;
    p.run.Look();
    EXPECT_EQ(p.run.ProgressLine(), "Verifying\xE2\x80\xA6 50 %");
    EXPECT_EQ(p.bar.Position(), 500);
    SetEvent(checked);
    ASSERT_TRUE(test::PumpUntil([&] { return !p.run.Running(); }));
    CloseHandle(checking);
    CloseHandle(checked);
}

TEST(LogViewFollow, LongLinesShowFromTheirFirstCharacter) {
    Host host;
    ui::LogView view;
    view.Create(host.At(10, 10, 200, 100), true);
    // Each line is over 250 characters, far wider than the view. A view that followed the end of
    // the text sideways would show a SidewaysScroll other than 0.
    const std::string progress = " 12.34% done, estimate finish Sun Dec 13 14:00:00 2026 " +
                                 std::string(200, 'x');
    for (int i = 0; i < 20; ++i)
        view.Append(progress + "\r\n");
    EXPECT_EQ(view.SidewaysScroll(), 0);
    view.Append(progress); // the last line without its end
    EXPECT_EQ(view.SidewaysScroll(), 0);
    view.SetLogText(progress + "\r\n" + progress);
    EXPECT_EQ(view.SidewaysScroll(), 0);
}

} // namespace
