#include "tests/support/KillProcessByName.h"
#include "common_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvra {
namespace {

using test::CopyProbe;
using test::TempFolder;
using test::TestProcess;

constexpr DWORD kLimitMs = 20000;

// Starts a copy of the probe under the given file name in its own folder, sleeping a minute,
// and waits until it runs (its report is written).
std::unique_ptr<TestProcess> StartProbeAs(const TempFolder& temp, const std::string& folder,
                                          const std::string& fileName) {
    const std::string program = temp.Sub(folder) + fileName;
    CopyProbe(program);
    auto process = std::make_unique<TestProcess>(program, "60");
    EXPECT_TRUE(*process) << "cannot start " << program;
    EXPECT_TRUE(test::WaitForFile(program + ".report", kLimitMs)) << program << " did not start";
    return process;
}

TEST(KillProcessByName, EndsEveryMatchingProcessInAnyLetterCase) {
    TempFolder temp;
    std::vector<std::unique_ptr<TestProcess>> matching;
    matching.push_back(StartProbeAs(temp, "one", "KelvraProbeKill.exe"));
    matching.push_back(StartProbeAs(temp, "two", "KelvraProbeKill.exe"));
    matching.push_back(StartProbeAs(temp, "three", "KELVRAPROBEKILL.EXE"));
    // Same name with another extension: a different program that must be left alone.
    std::unique_ptr<TestProcess> backup = StartProbeAs(temp, "four", "KelvraProbeKill.exe.bak");
    std::unique_ptr<TestProcess> other = StartProbeAs(temp, "five", "KelvraProbeOther.exe");

    EXPECT_TRUE(KillProcessByName("kelvraprobekill.EXE"));
    for (const auto& process : matching) {
        ASSERT_TRUE(process->WaitForEnd(kLimitMs));
        EXPECT_EQ(process->ExitCode(), 0u); // terminated, not ended by itself (7)
    }
    EXPECT_TRUE(backup->Running());
    EXPECT_TRUE(other->Running());
}

TEST(KillProcessByName, ReturnsFalseWhenNothingMatches) {
    TempFolder temp;
    std::unique_ptr<TestProcess> backup = StartProbeAs(temp, "bak", "KelvraProbeNone.exe.bak");
    for (const char* name : {"KelvraProbeNone.exe", "KelvraProbeNone", "", "robeNone.exe.bak"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(KillProcessByName(name));
    }
    EXPECT_TRUE(backup->Running());
}

// Given its own name the caller ends itself at once, with exit code 0.
TEST(KillProcessByName, EndsTheCallingProgramItself) {
    TempFolder temp;
    const std::string program = temp.path() + "KelvraProbeSelf.exe";
    CopyProbe(program);
    TestProcess process(program, "killself");
    ASSERT_TRUE(process);
    ASSERT_TRUE(process.WaitForEnd(kLimitMs));
    EXPECT_EQ(process.ExitCode(), 0u); // 9 if it had survived
}

} // namespace
} // namespace kelvra
