/*
 * Checks the path helpers used when writing batch files. QuoteBatchPath wraps a path in double
 * quotes and doubles each percent sign so the batch interpreter does not expand it. FolderOf and
 * FileNameOf split a path after its last backslash, or after a drive colon when there is no
 * backslash. JoinPath and TypedPath are checked against tables of their own.
 */
#include "common/BatchText.h"
#include "common/PathText.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvra {
namespace {

// One path and the three results expected from it. The folder keeps its trailing backslash, so
// folder followed by fileName gives back the path in every case.
struct PathCase {
    std::string path;
    std::string quoted;
    std::string folder;
    std::string fileName;
};

TEST(BatchText, QuoteFolderAndFileName) {
    const PathCase cases[] = {
        {R"(C:\Work\CreateISO.bat)", R"("C:\Work\CreateISO.bat")", R"(C:\Work\)", "CreateISO.bat"},
        {R"(C:\Program Files\Kelvra\mkisofs.exe)", R"("C:\Program Files\Kelvra\mkisofs.exe")",
         R"(C:\Program Files\Kelvra\)", "mkisofs.exe"},
        {R"(D:\100%\x.iso)", R"("D:\100%%\x.iso")", R"(D:\100%\)", "x.iso"},
        {R"(D:\%TEMP%\a.log)", R"("D:\%%TEMP%%\a.log")", R"(D:\%TEMP%\)", "a.log"},
        {R"(E:\A&B\c d.txt)", R"("E:\A&B\c d.txt")", R"(E:\A&B\)", "c d.txt"},
        {R"(E:\50%%)", R"("E:\50%%%%")", R"(E:\)", "50%%"},
        {"C:file.exe", R"("C:file.exe")", "C:", "file.exe"},
        {"C:", R"("C:")", "C:", ""},
        {R"(C:\)", R"("C:\")", R"(C:\)", ""},
        {"tool.exe", R"("tool.exe")", "", "tool.exe"},
        {"", R"("")", "", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE("path " + c.path);
        // Each percent sign is escaped on its own, so the two percent signs already in "50%%"
        // become four.
        EXPECT_EQ(QuoteBatchPath(c.path), c.quoted);
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(FileNameOf(c.path), c.fileName);
    }
}

// JoinPath adds a backslash only when the folder does not already end in one. "D:" gains one and
// "D:\" does not. An empty name leaves the folder as it is, while an empty folder still gives a
// leading backslash.
TEST(PathText, JoinPathPutsOneBackslashBetween) {
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {R"(D:)", "kde.mo", R"(D:\kde.mo)"},
        {R"(D:\)", "kde.mo", R"(D:\kde.mo)"},
        {R"(C:\Downloads)", "kde.mo", R"(C:\Downloads\kde.mo)"},
        {R"(C:\Downloads\)", "", R"(C:\Downloads\)"},
        {"", "x.mo", R"(\x.mo)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

// TypedPath trims blanks, tabs and line ends. It then drops one pair of quotes only when both ends
// of what is left are quotes. A lone quote therefore stays, and an empty quoted pair gives an
// empty path.
TEST(PathText, TypedPathLosesTheBlanksAndQuotesAroundIt) {
    const struct {
        const char* typed;
        const char* path;
    } cases[] = {
        {R"(C:\Mods)", R"(C:\Mods)"},
        {"  C:\\My Mods \t\r\n", R"(C:\My Mods)"},
        {R"( "C:\My Mods & 100%" )", R"(C:\My Mods & 100%)"},
        {R"("C:\a"b")", R"(C:\a"b)"}, // only the pair around the whole path goes
        {R"(")", R"(")"},
        {R"("")", ""},
        {" \t ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedPath(c.typed), c.path) << c.typed;
}

} // namespace
} // namespace kelvra
