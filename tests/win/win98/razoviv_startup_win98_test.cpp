// The wizard's start-up on the Windows 95/98/ME family: this program's prefix reports
// Windows 98 to it.
#include "razoviv_startup_fixture.h"

#include "common/SystemInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra {
namespace {

TEST(RazovivStartupWin98, FamilyAndCopyProgramOfWindows98) {
    ASSERT_FALSE(kelvra::sysinfo::IsWindowsNtFamily());
    // Set whether or not the required files are there.
    const std::vector<std::string> layouts[] = {{"isolinux.bin", "Mkisofs.exe"}, {"isolinux.bin"}};
    for (const auto& files : layouts) {
        SCOPED_TRACE(testing::PrintToString(files));
        test::ProgramFolder folder(files);
        test::StartedForm s(folder);
        EXPECT_EQ(s.started, files.size() == 2);
        EXPECT_FALSE(s.form->IsWinNT);
        EXPECT_EQ(s.form->XcopyExe, R"(C:\windows\Command\XCopy32.exe)");
    }
}

} // namespace
} // namespace kelvra
