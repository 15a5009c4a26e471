// KelvraRazoviv as a user meets it: the real program in a program folder with every tool
// beside it, walked with Next through all pages and back with Back, a screenshot of each page
// kept in the build tree, and ended with Cancel.
#include "Automation.h"
#include "WizardFixture.h"
#include "support/PrefixDrive.h"
#include "common/Unicode.h"
#include "support/PrefixDrive.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

using namespace kelvra::e2e;

namespace {


const std::vector<std::string> kPages = {"Welcome",        "Select source",       "Add modules",
                                         "Remove modules", "Modify boot options", "Create Kelvra",
                                         "Burn Kelvra",    "Create Kelvra stick", "Boot Kelvra"};

// Keeps what the window shows once its pending paints are done.
bool Screenshot(const Window& main, int index) {
    RedrawWindow(main.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    char name[32];
    std::snprintf(name, sizeof name, "wizard-%02d.png", index);
    return SaveScreenshot(main, kScreenshots + name);
}

// Next on "Create Kelvra" waits for a run: a real one, through the Mkisofs bridge, from the
// tree on the CD drive.
void RunABuild(const Program& app, const Window& main, const std::string& folder) {
    Window next = main.Find("Button", "&Next >");
    EXPECT_FALSE(next.Enabled());
    Window name;
    for (const Window& edit : main.Children("Edit"))
        if (edit.Visible() && !(GetWindowLongW(edit.Handle(), GWL_STYLE) & ES_MULTILINE)) {
            name = edit;
            break;
        }
    ASSERT_TRUE(name);
    const std::string image = folder + "kelvra.iso";
    ASSERT_TRUE(name.SetText(image));
    ASSERT_TRUE(main.Find("Button", "Create ISO").Click());
    MessageBoxView box = app.WaitForMessageBox(120000);
    ASSERT_TRUE(box);
    if (box.text.rfind("New ISO size is about ", 0) == 0) {
        // The estimate takes the drive's use, and this drive lies on a big disk.
        EXPECT_EQ(box.caption, "Warning");
        ASSERT_TRUE(box.Press("OK"));
        ASSERT_TRUE(WaitFor([&] { return !box.window; }));
        box = app.WaitForMessageBox(120000);
        ASSERT_TRUE(box);
    }
    // The message names the image's SHA-256 and the file beside it that sha256sum checks.
    const std::string head = image + " successfully created...\r\nSHA-256: ";
    EXPECT_EQ(box.text.rfind(head, 0), 0u) << box.text;
    EXPECT_EQ(box.text.substr(std::min(box.text.size(), head.size() + 64)),
              " (in kelvra.iso.sha256)");
    EXPECT_EQ(RunUnix("/bin/sh", {"-c", "cd \"$0\" && sha256sum -c --strict kelvra.iso.sha256",
                                  UnixPath(folder)}),
              0)
        << ReadBytes(image + ".sha256").value_or("(no checksum file)");
    const std::string sums = ReadBytes(image + ".sha256").value_or("");
    EXPECT_EQ(box.text.substr(head.size(), 64), sums.substr(0, 64));
    EXPECT_EQ(box.icon, MessageIcon::Information);
    ASSERT_TRUE(box.Press("OK"));
    ASSERT_TRUE(WaitFor([&] { return next.Enabled(); }));
    RedrawWindow(main.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveScreenshot(main, kScreenshots + "wizard-06-built.png"));
}

TEST(WizardEndToEnd, NextThroughEveryPageBackToTheStartAndCancel) {
    ScratchFolder folder("kelvra-e2e-wizard");
    const std::string exe = folder.Path() + "KelvraRazoviv.exe";
    ASSERT_TRUE(CopyFileTo(kRazovivExe, exe)) << kRazovivExe;
    ASSERT_TRUE(CopyFileTo(kIsolinuxBin, folder.Path() + "isolinux.bin")) << kIsolinuxBin;
    // The other tools only need to be there for their pages to be offered.
    ASSERT_TRUE(CopyFileTo(DosPath(KELVRA_BUILD_DIR "/tools/bridge/Mkisofs.exe"),
                       folder.Path() + "Mkisofs.exe"));
    for (const char* tool : {"cdrecord.exe", "syslinux.exe"})
        ASSERT_TRUE(WriteBytes(folder.Path() + tool, "stand-in"));
    CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
    // "Select source" goes on only with a source: a Vrel disc in the first CD drive.
    char letter = 'D';
    while (letter < 'Z' && kelvra::test::DriveInUse(letter))
        ++letter;
    kelvra::test::PrefixDrive disc(letter, DRIVE_CDROM);
    ASSERT_TRUE(disc.Defined());
    ASSERT_TRUE(WriteBytes(disc.Root() + "livecd.sgn", "Vrel"));
    // What the build reads from it.
    for (const char* sub : {"modules", "base"})
        CreateDirectoryW(kelvra::Widen(disc.Root() + sub).c_str(), nullptr);
    ASSERT_TRUE(CopyFileTo(kIsolinuxBin, disc.Root() + "isolinux.bin"));
    ASSERT_TRUE(WriteBytes(disc.Root() + "isolinux.cfg", "default vrel\r\n"));
    ASSERT_TRUE(WriteBytes(disc.Root() + "base\\bin.mo", "bin"));
    ASSERT_TRUE(WriteBytes(disc.Root() + "modules\\office.mo", "office"));

    Program app = Program::Start(exe);
    ASSERT_TRUE(app);
    Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    Window next = main.Find("Button", "&Next >");
    Window back = main.Find("Button", "< &Back");
    Window cancel = main.Find("Button", "Cancel");
    Window finish = main.Find("Button", "&Finish");
    ASSERT_TRUE(next && back && cancel && finish);
    Window link = main.Find("KelvraLinkLabel", 0);
    EXPECT_EQ(link.Text(), "Check for updates..");
    EXPECT_TRUE(link.Visible());

    int shot = 0;
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == kPages[0]; })) << ShownPageName(main);
    EXPECT_FALSE(back.Enabled());
    EXPECT_TRUE(Screenshot(main, ++shot));
    for (size_t i = 1; i < kPages.size(); ++i) {
        if (std::string(kPages[i - 1]) == "Create Kelvra")
            RunABuild(app, main, folder.Path());
        ASSERT_TRUE(next.Click()) << "on " << kPages[i - 1];
        if (std::string(kPages[i - 1]) == "Create Kelvra") {
            // The recorder discovery finds no recorder here; the wizard moves on all the same.
            MessageBoxView box = app.WaitForMessageBox(60000);
            ASSERT_TRUE(box);
            EXPECT_EQ(box.text, "Couldn't find a CD\\DVD recorder.\r\nHint: You need to have at "
                                "least administrator rights to burn a CD");
            ASSERT_TRUE(box.Press("OK"));
        }
        ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == kPages[i]; }))
            << "expected " << kPages[i] << ", shows " << ShownPageName(main);
        EXPECT_TRUE(Screenshot(main, ++shot));
    }
    // The last page: Back and Finish only.
    EXPECT_FALSE(next.Visible());
    EXPECT_FALSE(cancel.Visible());
    EXPECT_TRUE(finish.Visible());
    EXPECT_TRUE(main.Find("Button", " Shutdown Windows and boot Kelvra CD or USB stick"));

    for (size_t i = kPages.size() - 1; i > 0; --i) {
        ASSERT_TRUE(back.Click()) << "on " << kPages[i];
        ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == kPages[i - 1]; }))
            << "expected " << kPages[i - 1] << ", shows " << ShownPageName(main);
    }
    EXPECT_EQ(link.Text(), "Check for updates..");

    // Cancel asks first; No keeps the wizard, Yes ends it.
    for (const char* answer : {"No", "Yes"}) {
        ASSERT_TRUE(cancel.Click());
        MessageBoxView box = app.WaitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box.caption, "Kelvra creator");
        EXPECT_EQ(box.text, "Close the Kelvra creator wizard?");
        EXPECT_EQ(box.icon, MessageIcon::Question);
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
        ASSERT_TRUE(box.Press(answer));
        if (std::string(answer) == "No") {
            ASSERT_TRUE(WaitFor([&] { return !box.window; }));
            EXPECT_TRUE(app.Running());
            EXPECT_EQ(ShownPageName(main), "Welcome");
        }
    }
    EXPECT_TRUE(app.WaitForExit());
}

} // namespace
