// KelvraRazoviv ends only what is its own, and refuses to start over a workspace that cannot
// be written: the real program under Wine, with strangers named like its tools beside it.
#include "Automation.h"
#include "WizardFixture.h"
#include "MappedDrive.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

using namespace kelvra::e2e;

namespace {

// A bridge whose tool writes its Unix process id into the file it is given and sleeps.
const std::string kSleepBridge = DosPath(KELVRA_E2E_BIN_DIR "/kelvra_sleep_bridge.exe");

class WizardSafetyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program = folder.Sub("program");
        ASSERT_TRUE(CopyFileTo(kRazovivExe, program + "KelvraRazoviv.exe")) << kRazovivExe;
        ASSERT_TRUE(CopyFileTo(kIsolinuxBin, program + "isolinux.bin")) << kIsolinuxBin;
        ASSERT_TRUE(WriteBytes(program + "Mkisofs.exe", "stand-in"));
        CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
    }
    Program Start(const std::string& temp) {
        return Program::Start(program + "KelvraRazoviv.exe", "", {{"TEMP", temp}, {"TMP", temp}});
    }
    // Answers the close request with Yes.
    static void CloseWizard(const Program& app, const Window& main) {
        ASSERT_TRUE(main.Find("Button", "Cancel").Click());
        MessageBoxView box = app.WaitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box.text, "Close the Kelvra creator wizard?");
        ASSERT_TRUE(box.Press("Yes"));
        EXPECT_TRUE(app.WaitForExit());
    }

    ScratchFolder folder{"kelvra-e2e-wizard-safety"};
    std::string program;
};

// Processes named like the wizard's tools, and like the wizard, that someone else started:
// the close request leaves them running, the Linux tools behind them included.
TEST_F(WizardSafetyTest, TheCloseRequestLeavesStrangersNamedLikeItsToolsAlone) {
    struct Stranger {
        Program process;
        std::string tool;
    };
    std::vector<Stranger> strangers;
    for (const char* name : {"Mkisofs.exe", "XCopy.exe", "KelvraRazoviv.exe"}) {
        const std::string where = folder.Sub(std::string("stranger ") + name);
        ASSERT_TRUE(CopyFileTo(kSleepBridge, where + name));
        const std::string pidFile = where + "pid";
        Stranger s{Program::Start(where + name, "\"" + pidFile + "\""), {}};
        ASSERT_TRUE(s.process) << name;
        std::string pid;
        ASSERT_TRUE(WaitFor([&] {
            pid = ReadBytes(pidFile).value_or("");
            return !pid.empty() && pid.back() == '\n';
        })) << name
            << " did not start";
        pid.pop_back();
        s.tool = DosPath("/proc/" + pid);
        strangers.push_back(std::move(s));
    }

    Program app = Start(folder.Sub("temp"));
    ASSERT_TRUE(app);
    Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    CloseWizard(app, main);
    EXPECT_EQ(app.ExitCode(), 0u);

    for (const Stranger& s : strangers) {
        EXPECT_TRUE(s.process.Running());
        EXPECT_TRUE(FileExists(s.tool));
    }
}

// A temporary folder on a network path: the workspace goes to the system drive, and no
// folder named ":" appears anywhere.
TEST_F(WizardSafetyTest, ANetworkTemporaryFolderPutsTheWorkspaceOnTheSystemDrive) {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::string workDir = std::string(1, static_cast<char>(system[0])) + ":\\KelvraTemp\\";
    DeleteFileW(kelvra::Widen(workDir + "isolinux.bin").c_str());

    Program app = Start("\\\\server\\share\\tmp");
    ASSERT_TRUE(app);
    Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main) << "the wizard did not start";
    EXPECT_TRUE(app.Dialogs().empty());
    EXPECT_TRUE(ReadBytes(workDir + "isolinux.bin") == ReadBytes(kIsolinuxBin));
    for (const std::string& root : {std::string("C:\\"), program.substr(0, 3)}) {
        std::string unixRoot = UnixPath(root);
        if (!unixRoot.empty() && unixRoot.back() != '/')
            unixRoot += '/';
        EXPECT_FALSE(FileExists(DosPath(unixRoot + ":"))) << "a folder named : under " << root;
    }
    CloseWizard(app, main);
}

// A workspace that cannot be made or written: the wizard says which folder and why, and ends
// without showing its window, as it does when a tool is missing.
TEST_F(WizardSafetyTest, AWorkspaceThatCannotBeWrittenIsReportedAndTheWizardEnds) {
    ScratchFolder driveFolder("kelvra-e2e-workspace-drive");
    MappedDrive mapped(driveFolder.Path());
    ASSERT_NE(mapped.Letter(), 0) << "no drive letter could be mapped";
    const std::string drive = std::string(1, mapped.Letter()) + ":";
    DWORD used = GetLogicalDrives();
    char missing = 'O';
    while (missing > 'E' && (used & (1u << (missing - 'A'))))
        --missing;
    ASSERT_GT(missing, 'E') << "no free drive letter";

    // A workspace folder that nobody may write into.
    const std::string lockedWorkspace = driveFolder.Sub("KelvraTemp");
    driveFolder.Sub("Temp");
    UnwritableFolder locked(lockedWorkspace);

    struct Case {
        const char* what;
        std::string temp, workDir;
        std::string reason; // empty: the system's message, whatever it says
    };
    std::vector<Case> cases = {
        {"missing drive", std::string(1, missing) + ":\\Temp",
         std::string(1, missing) + ":\\KelvraTemp",
         "The drive " + std::string(1, missing) + ": does not exist."},
    };
    if (locked.Made())
        cases.push_back({"read-only folder", drive + "\\Temp", drive + "\\KelvraTemp", ""});
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program app = Start(c.temp);
        ASSERT_TRUE(app);
        MessageBoxView box = app.WaitForMessageBox(120000);
        ASSERT_TRUE(box);
        EXPECT_EQ(box.caption, "Kelvra creator");
        EXPECT_EQ(box.icon, MessageIcon::Error) << ToString(box.icon);
        const std::string head = "Could not prepare the work folder " + c.workDir + " !\r\n";
        const std::string tail = "\r\nPlease make this folder writable, or set TEMP and TMP to a "
                                 "folder on a drive that can be written.";
        ASSERT_GT(box.text.size(), head.size() + tail.size()) << box.text;
        EXPECT_EQ(box.text.substr(0, head.size()), head);
        EXPECT_EQ(box.text.substr(box.text.size() - tail.size()), tail);
        const std::string reason =
            box.text.substr(head.size(), box.text.size() - head.size() - tail.size());
        std::cout << "[ reason   ] " << c.what << ": " << reason << "\n";
        if (!c.reason.empty()) {
            EXPECT_EQ(reason, c.reason);
        }
        EXPECT_TRUE(SaveScreenshot(
            box.window, kScreenshots + "wizard-workspace-" + std::to_string(++shot) + ".png",
            true));
        // No window of the wizard behind the message.
        for (const Window& w : app.TopWindows())
            EXPECT_EQ(w, box.window) << w.Text();
        ASSERT_TRUE(box.Press("OK"));
        EXPECT_TRUE(app.WaitForExit());
    }
    if (!locked.Made())
        GTEST_SKIP() << "the read-only case needs chattr, which does not work here";
}

} // namespace
