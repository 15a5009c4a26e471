// The wizard's command line: a project to open, or an unattended run of one.
#include "razoviv/project/UnattendedRules.h"

#include <gtest/gtest.h>

using namespace kelvra::razoviv;

namespace {

// Every row must parse with an empty error. Switches are matched in any case and may start with /
// or -. "-EXPERT" is accepted without making the run unattended. A bare argument becomes
// projectFile. The stick letter comes back upper-case and without its colon, so "g:" gives 'G',
// and '\0' means no stick was named.
TEST(UnattendedRules, TheCommandLinesThatRun) {
    struct Case {
        std::vector<std::string> args;
        bool unattended;
        std::string file;
        bool burn, overwrite;
        char stick;
    };
    const Case cases[] = {
        {{}, false, "", false, false, '\0'},
        {{"-EXPERT"}, false, "", false, false, '\0'},
        {{"C:\\Eds\\my.kelvra"}, false, "C:\\Eds\\my.kelvra", false, false, '\0'},
        {{"-EXPERT", "my.kelvra"}, false, "my.kelvra", false, false, '\0'},
        {{"/build", "my.kelvra"}, true, "my.kelvra", false, false, '\0'},
        {{"/BUILD", "my.kelvra", "/Overwrite", "/burn"}, true, "my.kelvra", true, true, '\0'},
        {{"/build", "my.kelvra", "/stick", "g:"}, true, "my.kelvra", false, false, 'G'},
        {{"-stick", "E", "/build", "a b.kelvra"}, true, "a b.kelvra", false, false, 'E'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLineRequest r = ReadCommandLine(c.args);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.unattended, c.unattended);
        EXPECT_EQ(r.projectFile, c.file);
        EXPECT_EQ(r.burn, c.burn);
        EXPECT_EQ(r.overwrite, c.overwrite);
        EXPECT_EQ(r.stickDrive, c.stick);
    }
}

// Each refusal is checked by its exact text: a switch missing its value, a stick value longer than
// letter and colon such as "E:\\", an unknown switch, a second project file, and the run-only
// switches given without /build.
TEST(UnattendedRules, CommandLinesThatAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"/build"}, "/build needs the project file after it."},
        {{"/build", "a.kelvra", "/stick"},
         "/stick needs the stick's drive letter after it, such as /stick E:."},
        {{"/build", "a.kelvra", "/stick", "E:\\"},
         "/stick needs the stick's drive letter after it, such as /stick E:."},
        {{"/build", "a.kelvra", "/format"}, "Unknown switch /format."},
        {{"/build", "a.kelvra", "b.kelvra"}, "Give one project file, not 2."},
        {{"a.kelvra", "/burn"}, "/burn, /stick and /overwrite go with /build."},
        {{"a.kelvra", "/overwrite"}, "/burn, /stick and /overwrite go with /build."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(ReadCommandLine(c.args).error, c.error);
    }
}

// StickRefusal takes the command line's letter first and the project's letter second. An empty
// string allows the stick, letters match in either case, and a project letter of '\0' refuses any
// stick letter.
TEST(UnattendedRules, AStickOnlyOnTheDriveThatTheProjectNames) {
    EXPECT_EQ(StickRefusal('G', 'G'), "");
    EXPECT_EQ(StickRefusal('g', 'G'), "");
    EXPECT_EQ(StickRefusal('E', 'G'),
              "/stick names E: but the project's stick is G: - nothing is formatted on a drive "
              "that the command line alone gives.");
    EXPECT_EQ(StickRefusal('E', '\0'),
              "The project names no stick drive; a stick is made only on the drive that the "
              "project names.");
}

TEST(UnattendedRules, EveryStepHasItsOwnStatusAndName) {
    // Casts each integer from zero up to Stick into a step and checks that StepName then StepNamed
    // gives it back. This reaches every step only while Stick is the last enumerator and the
    // values run from zero without gaps.
    for (int i = 0; i <= static_cast<int>(UnattendedStep::Stick); ++i) {
        const auto step = static_cast<UnattendedStep>(i);
        EXPECT_EQ(StepNamed(StepName(step)), step) << i;
    }
    // Beyond the round trip, one spelled-out name pins the exact text that StepNamed accepts for
    // BootConfiguration.
    EXPECT_EQ(StepNamed("boot configuration"), UnattendedStep::BootConfiguration);
}

} // namespace
