// The image build on the Windows 95/98/ME family, for real: this program's prefix reports
// Windows 98, so CreateISO.bat takes its 98 form (Deltree, the tree copied by the xcopy
// program, mkisofs over ./data).
#include "razoviv_build_test_support.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// A tool put where the 98 family keeps it, taken away again at the end.
struct PlacedTool {
    PlacedTool(const std::string& from, const std::string& to) : path(to) {
        existed = FileExists(to);
        if (!existed)
            CopyFrom(from, to);
    }
    ~PlacedTool() {
        if (!existed)
            DeleteFileW(Widen(path).c_str());
    }
    std::string path;
    bool existed = false;
};

std::string WindowsFolder() {
    wchar_t buffer[MAX_PATH];
    UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    return Narrow(std::wstring(buffer, n)) + "\\";
}

TEST(RazovivBuildWin98, CopiesTheTreeAndBuildsFromIt) {
    PlacedTool xcopy(WindowsFolder() + "system32\\xcopy.exe",
                     WindowsFolder() + "Command\\XCopy32.exe");
    PlacedTool deltree(BridgePath("Deltree.exe"), WindowsFolder() + "Deltree.exe");
    BuildFixture f;
    ASSERT_TRUE(f.Ready());
    ASSERT_FALSE(f.form->IsWinNT);
    ASSERT_EQ(f.form->XcopyExe, xcopy.path);
    PutFile(f.program.Path() + "CreateISO.pif", "pif of CreateISO");
    PutFile(f.program.Path() + "BurnISO.pif", "pif of BurnISO");
    DeleteFileW(Widen(f.form->WorkDir + "\\ScanBus.pif").c_str());
    // Left from an earlier run: Deltree clears it first.
    PutFile(f.form->WorkDir + "\\data\\stale.txt", "old run");

    PutFile(f.form->WorkRootCopyDir + "\\etc\\hostname", "mine\n");
    f.form->RootCopyPresent = true;
    const std::string local = f.scratch.Sub("mods");
    PutFile(local + "kde.mo", "kde module");
    f.form->ReadBuildInputs = [&](razoviv::CreateIsoSnapshot& s) {
        s.modules = {local + "kde.mo"};
        s.removals = {f.drive->Root() + "MODULES\\games.mo"};
        s.rootCopyFieldEnabled = true;
    };
    const std::string image = f.scratch.path() + "kelvra98.iso";
    f.RunBuild(image);

    const auto& messages = f.Prompts().messages;
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front().text, "Status information is not available for Windows "
                                     "95/98/ME!\r\nPlease be patience and check the logfile");
    EXPECT_EQ(messages.front().flags, UINT(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(messages.back().text.rfind(image + " successfully created...\r\nSHA-256: ", 0), 0u)
        << ReadBytes(f.form->CreateIsoLogFile).value_or("");
    EXPECT_EQ(ReadBytes(f.form->WorkDir + "\\CreateISO.pif"), "pif of CreateISO");
    EXPECT_EQ(ReadBytes(f.form->WorkDir + "\\BurnISO.pif"), "pif of BurnISO");
    EXPECT_FALSE(FileExists(f.form->WorkDir + "\\ScanBus.pif"));

    EXPECT_FALSE(FileExists(f.form->WorkDir + "\\data\\stale.txt"));
    EXPECT_TRUE(FileExists(f.form->WorkDir + "\\data\\modules\\office.mo"));
    const std::set<std::string> names = ImageNames(image, f.scratch);
    for (const char* name : {"/isolinux.boot", "/modules/office.mo", "/modules/kde.mo",
                             "/rootcopy/etc/hostname", "/base/bin.mo"})
        EXPECT_TRUE(names.count(name)) << name;
    // Removed, and the image's own root copy replaced rather than merged.
    EXPECT_FALSE(names.count("/modules/games.mo"));
    EXPECT_FALSE(names.count("/rootcopy/etc/rc.d/rc3.d/Setup.mountextra"));
    EXPECT_EQ(ImageFile(image, "/rootcopy/etc/hostname", f.scratch), "mine\n");
    EXPECT_NE(UnixOutput("isoinfo -d -i '" + UnixPathOf(image) + "'", f.scratch).find("El Torito"),
              std::string::npos);
    EXPECT_EQ(ImageFile(image, "/isolinux.cfg", f.scratch),
              ReadBytes(f.form->BootConfigFile).value_or("?"));
}

TEST(RazovivBuildWin98, AFailedCopyIsAFailedBuild) {
    // No xcopy program where the 98 family has it: the copy fails and so does the build,
    // whatever mkisofs makes of an empty tree.
    ASSERT_FALSE(FileExists(WindowsFolder() + "Command\\XCopy32.exe"));
    PlacedTool deltree(BridgePath("Deltree.exe"), WindowsFolder() + "Deltree.exe");
    BuildFixture f;
    ASSERT_TRUE(f.Ready());
    const std::string image = f.scratch.path() + "nocopy.iso";
    f.RunBuild(image);
    EXPECT_EQ(f.LastMessage(),
              "Couldn't create " + image + ".\n\rPlease check the CreateISO.log file for details");
    EXPECT_NE(ReadBytes(f.form->CreateIsoLogFile)
                  .value_or("")
                  .find("Kelvra status: xcopy FAILED"),
              std::string::npos);
}

} // namespace
