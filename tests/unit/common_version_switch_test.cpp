/*
 * Checks that only the first argument can ask for the version, spelled with --, - or / and in any
 * letter case. Also checks that VersionLine joins program and version with a blank and ends in CR
 * LF.
 */
#include "common/VersionSwitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra {
namespace {

TEST(VersionSwitch, OnlyTheFirstArgumentInAnyCaseAndSpelling) {
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"--version"}, true},
        {{"/VERSION"}, true},
        {{"-Version", "ignored"}, true},
        {{}, false},
        {{"-EXPERT", "--version"}, false},
        {{"--versions"}, false},
        {{"version"}, false},
        {{"--"}, false},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(IsVersionSwitch(arguments), expected) << (arguments.empty() ? "" : arguments[0]);
}

TEST(VersionSwitch, LineNamesProgramAndVersion) {
    EXPECT_EQ(VersionLine("KelvraPatch", "1.01"), "KelvraPatch 1.01\r\n");
}

} // namespace
} // namespace kelvra
