// PatchISO.bat line by line, in the NT form and the Windows 95/98/ME form.
#include "common/BatchBanner.h"
#include "patch/PatchBatch.h"

#include <gtest/gtest.h>

using namespace kelvra::patch;

namespace {

// The batch file is 28 banner lines from BatchBannerLines, an empty line, a change into the
// program folder, the bspatch call, and two status lines. Two banner lines are also pinned word
// for word, so a change to the shared banner shows up here too.
TEST(PatchBatch, BannerThenChangeIntoTheProgramFolderThenBspatch) {
    std::vector<std::string> lines = PatchIsoBatchLines(
        R"(C:\Program Files\Kelvra\)", R"(C:\Images\old.iso)", R"(C:\Images\new.iso.part)",
        R"(C:\Diffs\d.bsdiff)", R"(C:\KelvraTemp\PatchISO.log)", true);
    // 33 = 28 banner lines + 1 empty line + 1 CD /D line + 1 bspatch line + 2 status lines, in the
    // NT form.
    ASSERT_EQ(lines.size(), 33u);
    std::vector<std::string> banner(lines.begin(), lines.begin() + 28);
    EXPECT_EQ(banner, kelvra::BatchBannerLines(kelvra::kPatchCreatorLine, kPatchFunctionText));
    EXPECT_EQ(lines[3],
              "REM ## This batch file is created by Kelvra Patch                             ##");
    EXPECT_EQ(lines[6],
              "REm ## Patch an .ISO file with a .bsdiff file                                 ##");
    EXPECT_EQ(lines[28], "");
    // CD /D changes drive and folder in one step. The folder's trailing backslash stays inside the
    // quotes.
    EXPECT_EQ(lines[29], R"(CD /D "C:\Program Files\Kelvra\")");
    // bspatch's messages, errors included, go to the log, and a failure leaves our line.
    EXPECT_EQ(lines[30], R"("bspatch.exe" "C:\Images\old.iso" "C:\Images\new.iso.part" )"
                         R"("C:\Diffs\d.bsdiff" >"C:\KelvraTemp\PatchISO.log" 2>&1)");
    EXPECT_EQ(lines[31],
              R"(IF ERRORLEVEL 1 ECHO Kelvra status: bspatch.exe FAILED>> "C:\KelvraTemp\PatchISO.log")");
    EXPECT_EQ(lines[32],
              R"(IF NOT ERRORLEVEL 1 ECHO Kelvra status: bspatch.exe OK>> "C:\KelvraTemp\PatchISO.log")");
}

// The NT form needs one CD /D line. The 9x form first switches to the drive on a line of its own,
// because CD there does not change the current drive. A UNC folder gets no drive line.
TEST(PatchBatch, ProgramFolderLinesPerFamily) {
    struct Case {
        const char* programFolder;
        bool isWinNT;
        std::vector<std::string> expected; // the lines after the empty line 29, up to bspatch
    } cases[] = {
        {R"(D:\Tools\Kelvra\)", true, {R"(CD /D "D:\Tools\Kelvra\")"}},
        {R"(D:\Tools\Kelvra\)", false, {"D:", R"(CD "D:\Tools\Kelvra\")"}},
        {R"(E:\)", false, {"E:", R"(CD "E:\")"}},
        {R"(D:\100% sure & co\)", true, {R"(CD /D "D:\100%% sure & co\")"}},
        {R"(D:\100% sure & co\)", false, {"D:", R"(CD "D:\100%% sure & co\")"}},
        // A network folder has no drive to change to.
        {R"(\\server\share\Kelvra\)", false, {R"(CD "\\server\share\Kelvra\")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.programFolder) + (c.isWinNT ? " NT" : " 9x"));
        std::vector<std::string> lines =
            PatchIsoBatchLines(c.programFolder, R"(C:\a.iso)", R"(C:\b.iso)", R"(C:\a.bsdiff)",
                               R"(C:\W\p.log)", c.isWinNT);
        // 29 fixed lines come before the folder lines, and bspatch plus two status lines come
        // after them. The middle slice is therefore exactly this family's folder lines.
        ASSERT_EQ(lines.size(), 29u + c.expected.size() + 3);
        EXPECT_EQ(lines[28], "");
        std::vector<std::string> middle(lines.begin() + 29, lines.end() - 3);
        EXPECT_EQ(middle, c.expected);
        // COMMAND.COM cannot redirect the error stream.
        EXPECT_EQ(lines.end()[-3],
                  std::string(R"("bspatch.exe" "C:\a.iso" "C:\b.iso" "C:\a.bsdiff")") +
                      R"( >"C:\W\p.log")" + (c.isWinNT ? " 2>&1" : ""));
        EXPECT_EQ(lines.end()[-2],
                  R"(IF ERRORLEVEL 1 ECHO Kelvra status: bspatch.exe FAILED>> "C:\W\p.log")");
        EXPECT_EQ(lines.back(),
                  R"(IF NOT ERRORLEVEL 1 ECHO Kelvra status: bspatch.exe OK>> "C:\W\p.log")");
    }
}

// Every path, the log included, is quoted with its percent signs doubled, so %PATH% is written
// literally and not expanded. Inside the quotes, & and blanks need no escaping.
TEST(PatchBatch, FileNamesAreQuotedWithPercentSignsDoubled) {
    std::vector<std::string> lines =
        PatchIsoBatchLines(R"(C:\K\)", R"(C:\50% off\old %PATH%.iso)", R"(C:\A&B\new.iso)",
                           R"(C:\x y\d.bsdiff)", R"(C:\100% log\p.log)", true);
    EXPECT_EQ(lines.end()[-3],
              R"("bspatch.exe" "C:\50%% off\old %%PATH%%.iso" "C:\A&B\new.iso" "C:\x y\d.bsdiff")"
              R"( >"C:\100%% log\p.log" 2>&1)");
}

} // namespace
