/*
 * Pins the REM banner that heads generated batch files: two fixed creator lines, a 28-line block
 * whose fixed lines sit at set positions, and BoxLine, which pads or cuts text into an 80-column
 * box. WriteBatchBanner is checked to append exactly what BatchBannerLines returns.
 */
#include "common/BatchBanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra {
namespace {

// The box's top and bottom rule and its blank line; both are 80 characters, as the width test
// requires.
const std::string kBorder =
    "REM ############################################################################";
const std::string kEmpty =
    "REM ##                                                                        ##";

TEST(BatchBanner, CreatorLinesAreTheFixedOnes) {
    EXPECT_EQ(kRazovivCreatorLine,
              "REM ## This batch file is created by Kelvra creator version 1.4.1             ##");
    EXPECT_EQ(kPatchCreatorLine,
              "REM ## This batch file is created by Kelvra Patch                             ##");
}

TEST(BatchBanner, FixedLinesInPlace) {
    for (std::string_view creator : {kRazovivCreatorLine, kPatchCreatorLine}) {
        std::vector<std::string> lines =
            BatchBannerLines(creator, "Create a modified Vrel ISO image using mkisofs.exe");
        ASSERT_EQ(lines.size(), 28u);
        // Lines are numbered from 1 as a reader of the file counts them.
        auto line = [&](size_t n) { return lines.at(n - 1); };
        EXPECT_EQ(line(1), "@ECHO OFF");
        EXPECT_EQ(line(2), kBorder);
        EXPECT_EQ(line(3), kEmpty);
        EXPECT_EQ(line(4), creator);
        EXPECT_EQ(line(5), kEmpty);
        EXPECT_EQ(
            line(6),
            "REM ## Main function:                                                         ##");
        EXPECT_EQ(
            line(7),
            "REm ## Create a modified Vrel ISO image using mkisofs.exe                     ##");
        EXPECT_EQ(
            line(9),
            "REM ## About this file:                                                       ##");
        for (size_t n : {3u, 5u, 8u, 10u, 25u, 27u})
            EXPECT_EQ(line(n), kEmpty) << "line " << n;
        EXPECT_EQ(
            line(26),
            "REM ## Contact: kelvra@example.org                                            ##");
        EXPECT_EQ(line(28), kBorder);
    }
}

TEST(BatchBanner, EveryBoxLineIs80CharactersAndClosed) {
    std::vector<std::string> lines = BatchBannerLines(kPatchCreatorLine, "Patch an ISO image");
    // Starts at index 1 because the first line, @ECHO OFF, sits outside the box.
    for (size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
        EXPECT_EQ(lines[i].size(), 80u);
        EXPECT_TRUE(lines[i].starts_with("REM ##") || lines[i].starts_with("REm ##"));
        // substr(78) is the last two of 80 characters, columns 79 and 80.
        EXPECT_EQ(lines[i].substr(78), "##");
    }
}

TEST(BatchBanner, OnlyTheFunctionLineStartsWithLowerCaseM) {
    std::vector<std::string> lines = BatchBannerLines(kRazovivCreatorLine, "Burn an ISO image");
    for (size_t i = 0; i < lines.size(); ++i) {
        bool lower = lines[i].starts_with("REm");
        // Index 6 is the seventh line, the Main function text.
        EXPECT_EQ(lower, i == 6) << "line " << i + 1 << ": " << lines[i];
    }
}

TEST(BatchBanner, WriteBatchBannerAppendsAfterExistingLines) {
    std::vector<std::string> lines = {"first"};
    WriteBatchBanner(lines, kRazovivCreatorLine, "Create a bootable USB stick");
    std::vector<std::string> expected = {"first"};
    std::vector<std::string> banner =
        BatchBannerLines(kRazovivCreatorLine, "Create a bootable USB stick");
    expected.insert(expected.end(), banner.begin(), banner.end());
    EXPECT_EQ(lines, expected);
}

// Layout traced by the cases: a 7-character prefix, a text field of 71 characters padded with
// spaces, then "##", 80 in all.
TEST(BatchBanner, BoxLineLayout) {
    const std::string k71(71, 'x');
    // k70 gets one padding space, and k70 followed by "zOVERFLOW" is cut right after the z, since
    // only the first 71 characters fit.
    const std::string k70(70, 'y');
    struct Case {
        std::string text;
        bool functionLine;
        std::string expected;
    };
    const Case cases[] = {
        {"", false, kEmpty},
        {"a", false,
         "REM ## a                                                                      ##"},
        {"Burn", true,
         "REm ## Burn                                                                   ##"},
        // Exactly as wide as the box: "##" still lands at columns 79 and 80.
        {k71, false, "REM ## " + k71 + "##"},
        {k71, true, "REm ## " + k71 + "##"},
        {k70, false, "REM ## " + k70 + " ##"},
        // Too long: cut to 71 characters so the box stays closed.
        {k71 + "OVERFLOW", false, "REM ## " + k71 + "##"},
        {k70 + "zOVERFLOW", true, "REm ## " + k70 + "z##"},
        // UTF-8 counts by character, since each becomes one byte in the file.
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         false,
         "REM ## Gr\xC3\xBC\xC3\x9F"
         "e" +
             std::string(66, ' ') + "##"},
        {k70 + "\xC3\xA9\xC3\xA9", false, "REM ## " + k70 + "\xC3\xA9##"},
    };
    // The five-character UTF-8 word takes 7 bytes yet gets 66 spaces, 71 minus 5; k70 with two
    // two-byte characters keeps only the first of them whole.
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(BoxLine(c.text, c.functionLine), c.expected);
    }
}

} // namespace
} // namespace kelvra
