// What the greyed image source types tell the user to install.
#include "razoviv/source/SourceTypeRules.h"

#include <gtest/gtest.h>

namespace kelvra::razoviv {
namespace {

// These paths only appear verbatim inside the hints.
constexpr const char* kProgram = "C:\\Kelvra\\";
constexpr const char* kDriver = "C:\\WINDOWS\\system32\\Drivers\\Filedisk.sys";
constexpr const char* kDaemon = "C:\\Program Files\\D-Tools\\Daemon.exe";

// The flags are, in order, the FileDisk program, its driver and Daemon Tools. The FileDisk hint
// names whichever of the program and driver is missing, or both. The no-tool line appears only
// when FileDisk is incomplete and Daemon Tools is missing too.
TEST(SourceTypeRules, EachGreyedTypeNamesWhatItLacksAndTheLineOnlyWhenNoneIsLeft) {
    struct Case {
        MountTools tools;
        const char* fileDiskHint;
        const char* daemonHint;
        bool line;
    };
    const std::string daemonMissing =
        "Greyed: needs Daemon Tools installed (C:\\Program Files\\D-Tools\\Daemon.exe)";
    const Case cases[] = {
        {{true, true, true}, "", "", false},
        {{true, true, false}, "", daemonMissing.c_str(), false},
        {{false, false, true},
         "Greyed: needs FileDisk.exe in C:\\Kelvra\\ and its driver "
         "C:\\WINDOWS\\system32\\Drivers\\Filedisk.sys",
         "",
         false},
        {{true, false, false},
         "Greyed: needs the FileDisk driver C:\\WINDOWS\\system32\\Drivers\\Filedisk.sys",
         daemonMissing.c_str(),
         true},
        {{false, true, false},
         "Greyed: needs FileDisk.exe in C:\\Kelvra\\",
         daemonMissing.c_str(),
         true},
        {{false, false, false},
         "Greyed: needs FileDisk.exe in C:\\Kelvra\\ and its driver "
         "C:\\WINDOWS\\system32\\Drivers\\Filedisk.sys",
         daemonMissing.c_str(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tools.fileDiskExe << c.tools.fileDiskDriver
                                        << c.tools.daemonTools);
        EXPECT_EQ(FileDiskMissingHint(c.tools, kProgram, kDriver), c.fileDiskHint);
        EXPECT_EQ(DaemonToolsMissingHint(c.tools, kDaemon), c.daemonHint);
        EXPECT_EQ(NoMountToolLine(c.tools),
                  c.line ? "No ISO mounting tool found: install FileDisk or Daemon Tools to use "
                           "an ISO image."
                         : "");
    }
}

} // namespace
} // namespace kelvra::razoviv
