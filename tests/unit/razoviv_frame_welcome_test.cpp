// The lines that scroll over the Welcome page.
#include "razoviv/shell/WelcomeText.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using kelvra::razoviv::WelcomeTextLines;

namespace {

// Index of line in lines at or after from; lines.size() when it is not there.
size_t Find(const std::vector<std::string>& lines, const std::string& line, size_t from) {
    return std::find(lines.begin() + from, lines.end(), line) - lines.begin();
}

TEST(RazovivWelcomeText, FixedLinesAppearInOrderAsWritten) {
    const std::vector<std::string> lines = WelcomeTextLines();
    // Written as the users have always read them, slips included.
    const std::vector<std::string> fixed = {
        "Welcome to the Kelvra creator wizard.",
        "This wizard will help you in creating a customized Vrel CD.",
        "or a Vrel USB stick",
        "Current features:",
        " -.- Add modules to the /modules directory  (.img or .mo)",
        " -.- Add modules to the /optinal directory  (.img or .mo)",
        " -.- Add files to the /extra directory such as mp3's, pdf's etc.",
        " -.- Remove modules",
        " -.- Add some boot options such as gui to start vrel in gui mode",
        " -.- Create a new ISO image file.",
        " -.- Burn your ISO image.",
        " -.- Create a Vrel USB stick. (not in the CD-edition)",
        "Kelvra creator is based on the next tools",
        "Please hit the Next> button to continue.....",
    };
    size_t at = 0;
    for (const std::string& line : fixed) {
        size_t found = Find(lines, line, at);
        ASSERT_LT(found, lines.size()) << "missing or out of order: \"" << line << "\"";
        at = found + 1;
    }
    EXPECT_EQ(lines.front(), fixed.front());
    // The text ends with the request and three lines of one space.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(lines.end() - 4, lines.end()),
        (std::vector<std::string>{"Please hit the Next> button to continue.....", " ", " ", " "}));
}

TEST(RazovivWelcomeText, EveryFeatureLineIsFollowedByAnEmptyLine) {
    const std::vector<std::string> lines = WelcomeTextLines();
    size_t start = Find(lines, "Current features:", 0);
    size_t end = Find(lines, "Kelvra creator is based on the next tools", start);
    ASSERT_LT(end, lines.size());
    int features = 0;
    for (size_t i = start + 1; i < end; ++i) {
        if (lines[i].rfind(" -.- ", 0) != 0)
            continue;
        ++features;
        EXPECT_EQ(lines[i + 1], "") << "after \"" << lines[i] << "\"";
    }
    // The eight fixed features, the module converter and the wallpaper.
    EXPECT_EQ(features, 10);
    // Blocks are separated by runs of empty lines.
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[end - 1], "");
    EXPECT_EQ(lines[end - 2], "");
}

} // namespace
