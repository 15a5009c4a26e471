// Where both programs and the bridges put their workspace.
#include "common/Workspace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace kelvra {
namespace {

// TemporaryFolderFrom uses TEMP only when TMP and TEMP are both set and non-empty. Otherwise it
// falls back to the current folder passed as the third argument.
TEST(Workspace, TemporaryFolderIsTempOnlyWhenTmpIsSetToo) {
    using Var = std::optional<std::string>;
    struct Case {
        Var tmp, temp;
        std::string expected;
    };
    const Case cases[] = {
        {R"(C:\Tmp)", R"(D:\Temp)", R"(D:\Temp)"}, {std::nullopt, R"(D:\Temp)", R"(E:\Cwd)"},
        {R"(C:\Tmp)", std::nullopt, R"(E:\Cwd)"},  {std::nullopt, std::nullopt, R"(E:\Cwd)"},
        {"", R"(D:\Temp)", R"(E:\Cwd)"},           {R"(C:\Tmp)", "", R"(E:\Cwd)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmp.value_or("<unset>") + " / " + c.temp.value_or("<unset>"));
        EXPECT_EQ(TemporaryFolderFrom(c.tmp, c.temp, R"(E:\Cwd)"), c.expected);
    }
}

// WorkspaceFolderFor puts the workspace in the root of the temporary folder's drive, keeping the
// letter's case. A path without a leading drive letter takes the system folder's drive instead,
// and drive C when the system folder is empty too.
TEST(Workspace, KelvraTempOnTheTemporaryFoldersDrive) {
    const std::pair<const char*, const char*> workDirs[] = {
        {"D:\\Users\\me\\Temp", "D:\\KelvraTemp"},
        {"C:\\", "C:\\KelvraTemp"},
        {"e:\\tmp", "e:\\KelvraTemp"},
        // No drive letter: the system folder's drive, never "\:\KelvraTemp".
        {"\\\\server\\share\\tmp", "S:\\KelvraTemp"},
        {"\\\\?\\UNC\\server\\share", "S:\\KelvraTemp"},
        {"tmp", "S:\\KelvraTemp"},
        {"", "S:\\KelvraTemp"},
    };
    for (const auto& [temp, workDir] : workDirs)
        EXPECT_EQ(WorkspaceFolderFor(temp, "S:\\Windows\\system32"), workDir) << temp;
    EXPECT_EQ(WorkspaceFolderFor("\\\\server\\tmp", ""), "C:\\KelvraTemp");
}

// DriveLetterOf returns the first character only when it is a letter followed by a colon, and the
// zero character otherwise.
TEST(Workspace, DriveLetterOnlyAtTheStart) {
    const std::pair<const char*, char> cases[] = {
        {"D:\\x", 'D'},  {"e:", 'e'}, {"\\\\server\\share", '\0'},
        {"1:\\x", '\0'}, {"D", '\0'}, {"", '\0'},
    };
    for (const auto& [path, letter] : cases)
        EXPECT_EQ(DriveLetterOf(path), letter) << path;
}

} // namespace
} // namespace kelvra
