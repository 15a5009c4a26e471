// The status records that every run's batch file leaves in its log, and the verdict on them.
#include "common/RunStatus.h"

#include <gtest/gtest.h>

namespace {

using namespace kelvra;

// The two lines test ERRORLEVEL 1 in opposite senses, so exactly one of them appends a record, and
// neither sets the level. The log argument is written in as given, with its quotes and doubled
// percent signs.
TEST(RunStatus, BatchLinesRecordBothOutcomesWithoutTouchingTheErrorLevel) {
    EXPECT_EQ(StatusRecordLines("syslinux.exe", "CreateUSB.log"),
              (std::vector<std::string>{
                  "IF ERRORLEVEL 1 ECHO Kelvra status: syslinux.exe FAILED>> CreateUSB.log",
                  "IF NOT ERRORLEVEL 1 ECHO Kelvra status: syslinux.exe OK>> CreateUSB.log"}));
    EXPECT_EQ(StatusRecordLines("bspatch.exe", R"("C:\W 100%%\p.log")")[1],
              R"(IF NOT ERRORLEVEL 1 ECHO Kelvra status: bspatch.exe OK>> "C:\W 100%%\p.log")");
}

// ToolsSucceeded looks at the log's last records, one per named tool. They must be in the named
// order and all OK, and an empty list never succeeds. FailedTool names the tool of a FAILED record
// in the log, even when a later OK record makes the run a success.
TEST(RunStatus, TheLastRecordsDecide) {
    const std::string ok1 = "Kelvra status: a.exe OK\r\n", bad1 = "Kelvra status: a.exe FAILED\r\n";
    const std::string ok2 = "Kelvra status: b OK\n", bad2 = "Kelvra status: b FAILED\n";
    struct Case {
        const char* what;
        std::string log;
        std::vector<std::string_view> tools;
        bool success;
        const char* failed;
    } cases[] = {
        {"one tool, good", "output\r\n" + ok1, {"a.exe"}, true, ""},
        {"one tool, failed", "a: cannot\r\n" + bad1, {"a.exe"}, false, "a.exe"},
        {"no record: the tool never ran", std::string(5000, 'x'), {"a.exe"}, false, ""},
        {"two tools in order", ok1 + "x\r\n" + ok2, {"a.exe", "b"}, true, ""},
        {"two tools, the second missing", ok1, {"a.exe", "b"}, false, ""},
        {"two tools, the wrong order", ok2 + ok1, {"a.exe", "b"}, false, ""},
        {"the first failed, the second ran", bad1 + ok2, {"a.exe", "b"}, false, "a.exe"},
        {"the same tool twice", ok1 + ok1, {"a.exe", "a.exe"}, true, ""},
        {"an earlier run's failure before this run's record", bad1 + ok1, {"a.exe"}, true,
         "a.exe"},
        {"blanks around, CR alone as line end", "  Kelvra status: a.exe OK \r", {"a.exe"}, true,
         ""},
        {"a record inside another line", "echo Kelvra status: a.exe OK\r\n", {"a.exe"}, false,
         ""},
        {"another tool's name", "Kelvra status: a.exe2 OK\r\n", {"a.exe"}, false, ""},
        {"no tool named", ok1, {}, false, ""},
    };
    // Each log is judged twice, once for overall success and once for which tool failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToolsSucceeded(c.log, c.tools), c.success);
        EXPECT_EQ(FailedTool(c.log), c.failed);
    }
}

// A record is the marker, a non-empty tool name, and OK or FAILED with nothing else on the line.
// Blanks around it are allowed.
TEST(RunStatus, RecordsAreRecognisedWhole) {
    EXPECT_TRUE(IsStatusLine("Kelvra status: mkisofs.exe OK"));
    EXPECT_TRUE(IsStatusLine(" Kelvra status: xcopy FAILED "));
    EXPECT_FALSE(IsStatusLine("Kelvra status:  OK"));
    EXPECT_FALSE(IsStatusLine("Kelvra status: xcopy DONE"));
    EXPECT_FALSE(IsStatusLine("mkisofs: Kelvra status: x OK"));
}

} // namespace
