/*
 * Starts copies of a probe program through ExecAndWait and EndStartedProcesses. Each probe writes
 * a report file beside itself giving the command line, arguments, show state, current folder and
 * process id it received, and the tests read that report back. They pin down four things: how the
 * command line is quoted, that the started program runs in its own folder, how the wait limit
 * behaves, and how the calling thread's queued messages are handled. The last test starts a tool
 * that starts a child and checks that closing ends both, while a same-named process started by the
 * test keeps running.
 */
#include "common/BatchBanner.h"
#include "common/ExecAndWait.h"
#include "common/TextFile.h"
#include "common_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvra {
namespace {

using test::CopyProbe;
using test::FileExists;
using test::TempFolder;
using test::TestProcess;

// Generous limits for a process to start or finish under Wine; no test relies on them
// running out.
constexpr DWORD kStartLimitMs = 20000;
// The run limit in seconds that ExecAndWait takes; WaitForEnd takes milliseconds, so the last
// tests multiply it by 1000.
constexpr int32_t kRunLimitSeconds = 30;

// Drops one trailing backslash, but only from paths longer than three characters, so a root such
// as "C:\\" keeps its backslash. For example, "D:\\run here\\" from TempFolder::Sub becomes
// "D:\\run here" and can then be compared with the folder the probe reports.
std::string WithoutTrailingBackslash(std::string path) {
    if (path.size() > 3 && path.back() == '\\')
        path.pop_back();
    return path;
}

// The program sits in a folder whose name holds spaces, and a decoy sits where an unquoted path
// would be cut at the first space. The reported command line must be the quoted path, one space,
// then the parameters exactly as given. The probe's argc counts its own name, hence the +1. A
// quoted argument stays one argument, and a doubled space separates arguments like a single one.
TEST(ExecAndWait, CommandLineIsTheQuotedPathOneSpaceAndTheParameters) {
    TempFolder temp;
    const std::string program = temp.Sub("Program Files\\Kelvra tools") + "kelvra probe.exe";
    CopyProbe(program);
    // Unquoted, the system would try "...\Program Files\Kelvra.exe" first and start this.
    const std::string decoy = temp.path() + "Program Files\\Kelvra.exe";
    CopyProbe(decoy);
    struct Case {
        std::string parameters;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"0", {"0"}},
        {"0 second", {"0", "second"}},
        {"0  \"with space\" 100% A&B", {"0", "with space", "100%", "A&B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("parameters [" + c.parameters + "]");
        // Deletes the previous row's report so that a run which never started cannot pass on an
        // old file.
        DeleteFileW(Widen(program + ".report").c_str());
        ASSERT_TRUE(ExecAndWait(program, c.parameters, SW_HIDE, true, kRunLimitSeconds));
        std::optional<test::ProbeReport> report = test::ReadProbeReport(program);
        ASSERT_TRUE(report);
        // With empty parameters the expected line still ends in the single space after the quoted
        // path.
        EXPECT_EQ(report->commandLine, "\"" + program + "\" " + c.parameters);
        EXPECT_EQ(report->argc, static_cast<int>(c.args.size()) + 1);
        EXPECT_EQ(report->args, c.args);
    }
    // The decoy wrote no report, so no row started it.
    EXPECT_FALSE(FileExists(decoy + ".report"));
}

// For each of three show states, the probe's show field must read "1 " followed by the value
// passed to ExecAndWait.
TEST(ExecAndWait, PassesTheShowState) {
    TempFolder temp;
    const std::string program = temp.path() + "probe.exe";
    CopyProbe(program);
    for (uint16_t show : {SW_HIDE, SW_SHOWMINNOACTIVE, SW_SHOWNORMAL}) {
        SCOPED_TRACE("show state " + std::to_string(show));
        DeleteFileW(Widen(program + ".report").c_str());
        ASSERT_TRUE(ExecAndWait(program, "", show, true, kRunLimitSeconds));
        std::optional<test::ProbeReport> report = test::ReadProbeReport(program);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->show, "1 " + std::to_string(show));
    }
}

// The probe must report its own folder as its current folder, compared without the trailing
// backslash that Sub adds.
TEST(ExecAndWait, CurrentFolderIsTheProgramsFolder) {
    TempFolder temp;
    const std::string folder = temp.Sub("run here");
    const std::string program = folder + "probe.exe";
    CopyProbe(program);
    ASSERT_TRUE(ExecAndWait(program, "", SW_HIDE, true, kRunLimitSeconds));
    std::optional<test::ProbeReport> report = test::ReadProbeReport(program);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->currentFolder, WithoutTrailingBackslash(folder));
}

// A generated batch file, banner included, runs through the command interpreter with its
// own folder as current folder, so relative names land beside it.
TEST(ExecAndWait, BatchFileRunsBesideItself) {
    TempFolder temp;
    const std::string folder = temp.Sub("work space");
    // The caller sits in another folder, where the log must not land.
    const std::string callerFolder = temp.Sub("caller");
    // For the guard's lifetime this process sits in callerFolder, so a rel.log appearing there
    // would mean the batch ran in the caller's folder instead of its own.
    test::CurrentFolderGuard inCaller(callerFolder);
    const std::string batch = folder + "Create.bat";
    std::vector<std::string> lines;
    WriteBatchBanner(lines, kRazovivCreatorLine, "Write a log beside this batch file");
    lines.push_back("");
    lines.push_back("echo x > rel.log");
    WriteTextFile(batch, lines);

    // A limit of 0 waits to the end, as WaitsUntilTheProgramEnds shows, so rel.log is complete
    // when the call returns.
    ASSERT_TRUE(ExecAndWait(batch, "", SW_HIDE, true, 0));
    std::optional<std::string> log = test::ReadBytes(folder + "rel.log");
    ASSERT_TRUE(log) << "rel.log is not beside the batch file";
    // The echo keeps the space written before the redirection, then the line ends in CR LF.
    EXPECT_EQ(*log, "x \r\n");
    EXPECT_FALSE(FileExists(callerFolder + "rel.log"));
}

TEST(ExecAndWait, WaitsUntilTheProgramEnds) {
    TempFolder temp;
    const std::string program = temp.path() + "probe.exe";
    CopyProbe(program);
    // Limits of 0 and -1 mean no limit, and a positive limit that does not run out behaves the
    // same. Each must return true only once the probe has written .done.
    for (int32_t limit : {0, -1, kRunLimitSeconds}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        DeleteFileW(Widen(program + ".done").c_str());
        EXPECT_TRUE(ExecAndWait(program, "1", SW_HIDE, true, limit));
        EXPECT_TRUE(FileExists(program + ".done"));
    }
}

// The limit of one second runs out before the probe ends, so the call returns false. The probe is
// then found by the pid in its report, still running, and without its .done file.
TEST(ExecAndWait, LimitRunsOutAndTheProgramKeepsRunning) {
    TempFolder temp;
    const std::string program = temp.path() + "probe.exe";
    CopyProbe(program);
    EXPECT_FALSE(ExecAndWait(program, "3", SW_HIDE, true, 1));

    std::optional<test::ProbeReport> report = test::WaitForProbeReport(program, kStartLimitMs);
    ASSERT_TRUE(report);
    TestProcess probe(test::OpenTestProcess(report->pid));
    ASSERT_TRUE(probe);
    EXPECT_TRUE(probe.Running());
    EXPECT_FALSE(FileExists(program + ".done"));
    // Nothing stopped it: it runs to its own end.
    ASSERT_TRUE(probe.WaitForEnd(kRunLimitSeconds * 1000));
    EXPECT_EQ(probe.ExitCode(), 7u);
    EXPECT_TRUE(FileExists(program + ".done"));
}

// Without a wait the call returns true once the process has started, and this probe is still
// running when checked.
TEST(ExecAndWait, WithoutWaitReturnsOnceStarted) {
    TempFolder temp;
    const std::string program = temp.path() + "probe.exe";
    CopyProbe(program);
    ASSERT_TRUE(ExecAndWait(program, "60", SW_HIDE, false, 0));
    std::optional<test::ProbeReport> report = test::WaitForProbeReport(program, kStartLimitMs);
    ASSERT_TRUE(report);
    TestProcess probe(test::OpenTestProcess(report->pid));
    ASSERT_TRUE(probe);
    EXPECT_TRUE(probe.Running());

    // A program that ends at once counts as started all the same.
    const std::string quick = temp.path() + "quick.exe";
    CopyProbe(quick);
    // The quick program ends right away, yet the call still returns true, and its .done file
    // appears later.
    EXPECT_TRUE(ExecAndWait(quick, "", SW_HIDE, false, 0));
    EXPECT_TRUE(test::WaitForFile(quick + ".done", kStartLimitMs));
}

// Each missing target gives false for every combination of wait and limit: a missing exe, an exe
// in a missing folder, and a missing batch file.
TEST(ExecAndWait, MissingProgramReturnsFalse) {
    TempFolder temp;
    const std::string missing[] = {temp.path() + "missing.exe",
                                   temp.path() + "no folder\\missing.exe",
                                   temp.path() + "missing.bat"};
    for (const std::string& program : missing) {
        SCOPED_TRACE(program);
        EXPECT_FALSE(ExecAndWait(program, "", SW_HIDE, true, 0));
        EXPECT_FALSE(ExecAndWait(program, "", SW_HIDE, true, 5));
        EXPECT_FALSE(ExecAndWait(program, "", SW_HIDE, false, 0));
    }
}

// The runner lets the calling thread's window handle what is queued before it blocks; a quit
// request stays for the real message loop.
class PendingMessages : public testing::Test {
  protected:
    // Records the wParam of each WM_APP + 1 message, in the order the window receives it. The list
    // is static because a window procedure gets no test instance.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_APP + 1)
            received.push_back(static_cast<int>(wParam));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    // Creates a message-only window on this thread, so posted messages wait in this thread's queue
    // until something dispatches them. The result of RegisterClassW is not checked, so a class
    // left registered by an earlier test does not stop the setup; the window assertion is the real
    // check.
    void SetUp() override {
        received.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KelvraPendingMessagesTest";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        CopyProbe(program);
    }
    // Empties the thread's queue after destroying the window, so no leftover message, WM_QUIT
    // included, reaches the next test.
    void TearDown() override {
        DestroyWindow(window);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    static inline std::vector<int> received;
    HWND window = nullptr;
    TempFolder temp;
    // Members are initialised in declaration order, so temp must stay declared before program,
    // whose initialiser calls temp.path().
    const std::string program = temp.path() + "probe.exe";
};

// Both messages are posted before the call and must have been dispatched, in posting order, by the
// time it returns.
TEST_F(PendingMessages, AreProcessedBeforeWaiting) {
    PostMessageW(window, WM_APP + 1, 1, 0);
    PostMessageW(window, WM_APP + 1, 2, 0);
    ASSERT_TRUE(ExecAndWait(program, "", SW_HIDE, true, kRunLimitSeconds));
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
}

// Without a wait nothing is dispatched, and the posted message can still be taken from the queue
// afterwards.
TEST_F(PendingMessages, StayQueuedWithoutWait) {
    PostMessageW(window, WM_APP + 1, 3, 0);
    ASSERT_TRUE(ExecAndWait(program, "", SW_HIDE, false, 0));
    EXPECT_TRUE(received.empty());
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, window, WM_APP + 1, WM_APP + 1, PM_REMOVE));
}

// The app message posted before the quit request is dispatched. The quit request, with its exit
// code 5, must still be retrievable after the call.
TEST_F(PendingMessages, QuitRequestIsKept) {
    PostMessageW(window, WM_APP + 1, 4, 0);
    PostQuitMessage(5);
    ASSERT_TRUE(ExecAndWait(program, "", SW_HIDE, true, kRunLimitSeconds));
    EXPECT_EQ(received, (std::vector<int>{4}));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
}

// Closing ends the tools that this program started and what they started, found by the run
// and not by name: a stranger of the same name, started by someone else, keeps running.
TEST(EndStartedProcesses, EndsOurToolsAndTheirChildrenOnly) {
    TempFolder temp;
    const std::string tool = temp.Sub("ours") + "KelvraProbeTool.exe";
    const std::string child = temp.Sub("ours") + "KelvraProbeChild.exe";
    const std::string stranger = temp.Sub("theirs") + "KelvraProbeTool.exe";
    for (const std::string& p : {tool, child, stranger})
        CopyProbe(p);
    // A process with the same file name in another folder, started by the test itself rather than
    // through ExecAndWait.
    TestProcess theirs(stranger, "60");
    ASSERT_TRUE(theirs);
    // The tool is started without a wait and told to spawn the child, so the child's parent is the
    // tool and not this process.
    ASSERT_TRUE(ExecAndWait(tool, "spawn \"" + child + "\"", SW_HIDE, false, 0));
    for (const std::string& p : {tool, child, stranger})
        ASSERT_TRUE(test::WaitForFile(p + ".report", kStartLimitMs)) << p << " did not start";

    std::vector<std::unique_ptr<TestProcess>> ours;
    for (const std::string& p : {tool, child}) {
        std::optional<test::ProbeReport> report = test::ReadProbeReport(p);
        ASSERT_TRUE(report);
        // Handles opened for waiting and limited querying only, enough to ask Running after
        // EndStartedProcesses.
        ours.push_back(std::make_unique<TestProcess>(
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, report->pid)));
        ASSERT_TRUE(*ours.back()) << p;
        ASSERT_TRUE(ours.back()->Running()) << p;
    }

    EndStartedProcesses();
    for (const auto& process : ours) {
        // Gone when the call returns, so their files may be removed at once.
        EXPECT_FALSE(process->Running());
    }
    // The stranger shares the tool's name but was not started through ExecAndWait, and it must
    // survive.
    EXPECT_TRUE(theirs.Running());

    // Later runs still work, and are ended the same way.
    ASSERT_TRUE(ExecAndWait(tool, "0", SW_HIDE, true, kRunLimitSeconds));
}

} // namespace
} // namespace kelvra
