// Judging a patch run by the new image it left.
#include "patch/PatchRun.h"

#include <gtest/gtest.h>

using namespace kelvra::patch;

namespace {

// The cases expect a run to count as written only when the path holds a file of non-zero size
// afterwards whose second or third value differs from the before-stamp. A different size with the
// same time is enough; an unchanged, truncated or removed file is not.
TEST(PatchRun, SuccessOnlyWhenTheRunWroteANonEmptyImage) {
    // The value-initialised stamp stands for a path without a file, as the "nothing created" and
    // "existing image removed" rows use it.
    const FileStamp none{};
    const FileStamp old{true, 4096, 1000};
    struct Case {
        const char* what;
        FileStamp before, after;
        bool written;
    } cases[] = {
        {"created", none, {true, 4096, 2000}, true},
        {"nothing created", none, none, false},
        {"created empty", none, {true, 0, 2000}, false},
        {"existing image rewritten", old, {true, 4096, 3000}, true},
        {"existing image rewritten with another size, same time", old, {true, 8192, 1000}, true},
        {"existing image left alone", old, old, false},
        {"existing image truncated", old, {true, 0, 3000}, false},
        {"existing image removed", old, none, false},
    };
    // The row's label is streamed into each failing expectation so the broken case can be found in
    // the output.
    for (const Case& c : cases)
        EXPECT_EQ(NewImageWritten(c.before, c.after), c.written) << c.what;
}

// The failure flag clears only for a whole line that, trimmed of blanks, reads exactly the OK
// status. An empty log, a log without a status line, and the OK text inside another line all count
// as failed. LastErrorLine gives the last non-blank line that is not a status line, or "" when
// there is none.
TEST(PatchRun, TheLogSaysWhetherBspatchFailedAndWhy) {
    const std::string failed = "Kelvra status: bspatch.exe FAILED";
    const std::string ok = "Kelvra status: bspatch.exe OK";
    struct Case {
        const char* what;
        std::string log;
        bool failed;
        const char* lastLine;
    } cases[] = {
        {"empty: bspatch never ran", "", true, ""},
        {"clean run", ok + "\r\n", false, ""},
        {"corrupt diff", "bspatch: Corrupt patch\r\n" + failed + "\r\n", true,
         "bspatch: Corrupt patch"},
        {"several lines, LF only",
         "warming up\nbspatch: /x/new.iso: Permission denied\n" + failed + "\n\n", true,
         "bspatch: /x/new.iso: Permission denied"},
        {"tool not found", "'bspatch.exe' is not recognized\r\n  " + failed + "  \r\n", true,
         "'bspatch.exe' is not recognized"},
        {"our line only", failed + "\r\n", true, ""},
        {"no status recorded", "bspatch: Short read", true, "bspatch: Short read"},
        {"our text inside another line", "echo " + ok, true, "echo Kelvra status: bspatch.exe OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BspatchFailed(c.log), c.failed);
        EXPECT_EQ(LastErrorLine(c.log), c.lastLine);
    }
}

// The first run's batch and log carry no number; a run beside another puts its number before the
// extension, so one number always names a matching batch and log.
TEST(PatchRun, ARunAlongsideAnotherTakesTheNextPairOfNames) {
    EXPECT_EQ(PatchBatchName(1), "PatchISO.bat");
    EXPECT_EQ(PatchLogName(1), "PatchISO.log");
    EXPECT_EQ(PatchBatchName(2), "PatchISO2.bat");
    EXPECT_EQ(PatchLogName(12), "PatchISO12.log");
}

} // namespace
