// The "Modify boot options" page as a user meets it: the real wizard with a Vrel CD in a
// drive, walked to the page, its controls preset from the CD's isolinux.cfg, options and a
// password chosen, a wallpaper picked, the page left, and the workspace's isolinux.cfg read
// line by line. A screenshot of the page and of the password dialog is kept.
#include "Automation.h"
#include "WizardFixture.h"
#include "VrelDisc.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

using namespace kelvra::e2e;

namespace {

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(bytes.substr(start, at - start));
    return lines;
}

TEST(BootOptionsEndToEnd, PresetFromTheCdChangedAndWrittenIntoTheWorkspace) {
    ScratchFolder folder("kelvra-e2e-boot");
    const std::string exe = folder.Path() + "KelvraRazoviv.exe";
    ASSERT_TRUE(CopyFileW(kelvra::Widen(kRazovivExe).c_str(), kelvra::Widen(exe).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(kelvra::Widen(kIsolinuxBin).c_str(),
                          kelvra::Widen(folder.Path() + "isolinux.bin").c_str(), FALSE));
    ASSERT_TRUE(WriteBytes(folder.Path() + "Mkisofs.exe", "stand-in"));
    CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
    const std::string picture = folder.Path() + "sea.jpg";
    ASSERT_TRUE(WriteBytes(picture, "picture"));

    VrelDisc disc("label vrel\r\nkernel boot/vmlinuz\r\n"
                  "append initrd=boot/initrd.gz rw nodma webconfig=Webpass123 quiet \r\n");
    ASSERT_TRUE(disc);
    // The workspace lies at the root of the temporary folder's drive: a drive of its own.
    WorkspaceDrive temp;
    ASSERT_TRUE(temp);
    const std::string work = temp.work;
    // A wallpaper that the workspace's root copy holds already gives way to the chosen one.
    const std::string oldWallpaper = work + "rootcopy\\usr\\share\\pixmaps\\backgrounds\\gnox.png";
    for (const char* f :
         {"", "rootcopy", "rootcopy\\usr", "rootcopy\\usr\\share", "rootcopy\\usr\\share\\pixmaps",
          "rootcopy\\usr\\share\\pixmaps\\backgrounds"})
        CreateDirectoryW(kelvra::Widen(work + f).c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(oldWallpaper, "old"));

    Program app = temp.Start(exe);
    ASSERT_TRUE(app);
    Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    Window next = main.Find("Button", "&Next >");
    ASSERT_TRUE(next);
    for (const char* page : {"Select source", "Add modules", "Remove modules"}) {
        ASSERT_TRUE(next.Click());
        ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == page; }))
            << "expected " << page << ", shows " << ShownPageName(main);
    }
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Modify boot options"; }))
        << ShownPageName(main);

    // Preset from the CD's append line.
    Window nodma = main.Find("Button", "nodma");
    Window nosound = main.Find("Button", "nosound");
    Window guifast = main.Find("Button", "guifast");
    Window webPassword = main.Find("Button", "password", 1);
    Window rootPassword = main.Find("Button", "password", 0);
    Window webAsk = main.Find("Button", "ask", 1);
    ASSERT_TRUE(nodma && nosound && guifast && webPassword && rootPassword && webAsk);
    EXPECT_TRUE(nodma.Checked());
    EXPECT_FALSE(nosound.Checked());
    EXPECT_TRUE(main.Find("Button", "nogui").Checked());
    EXPECT_TRUE(webPassword.Checked());
    EXPECT_FALSE(rootPassword.Checked());
    Window custom;
    for (const Window& edit : main.Children("Edit"))
        if (edit.Text() == "quiet")
            custom = edit;
    EXPECT_TRUE(custom) << "the custom option field shows quiet";
    RedrawWindow(main.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveScreenshot(main, kScreenshots + "boot-options.png"));

    ASSERT_TRUE(guifast.Click());
    ASSERT_TRUE(nosound.Click());
    ASSERT_TRUE(rootPassword.Click());
    Window dialog = app.WaitForWindow("Kelvra password:");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog.Find("Button", "Root password:"));
    std::vector<Window> entries = dialog.Children("Edit");
    ASSERT_EQ(entries.size(), 2u);
    Window ok = dialog.Find("Button", "&Ok");
    EXPECT_FALSE(ok.Enabled());
    for (const Window& entry : entries)
        ASSERT_TRUE(entry.SetText("r00t-pw"));
    ASSERT_TRUE(WaitFor([&] { return ok.Enabled(); }));
    // What another program reads of the entries: nothing.
    EXPECT_EQ(entries[0].Text(), "");
    EXPECT_TRUE(SaveScreenshot(dialog, kScreenshots + "password-dialog.png"));
    ASSERT_TRUE(ok.Click());
    ASSERT_TRUE(WaitFor([&] { return !dialog.Visible(); }));
    EXPECT_TRUE(rootPassword.Checked());
    EXPECT_FALSE(main.Find("Button", "ask", 0).Enabled());

    // The page's first browse button is the wallpaper's (the second the root copy's).
    Window page;
    for (const Window& w : main.Children("KelvraWindow"))
        if (w.Visible() && w.Text() == "Modify boot options")
            page = w;
    Window wallpaperButton = page.Find("Button", "...", 0);
    ASSERT_TRUE(ChooseFile(app, wallpaperButton, picture));
    EXPECT_TRUE(WaitFor([&] { return !FileExists(oldWallpaper); }));

    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Create Kelvra"; }))
        << ShownPageName(main);
    EXPECT_EQ(main.Find("msctls_statusbar32", 0).StatusText(), "Done.");
    std::optional<std::string> cfg = ReadBytes(work + "isolinux.cfg");
    ASSERT_TRUE(cfg);
    EXPECT_EQ(Lines(*cfg), (std::vector<std::string>{
                               "label vrel", "kernel boot/vmlinuz",
                               "append initrd=boot/initrd.gz rw guifast autoexec=xconf;flux nodma "
                               "nosound webconfig=Webpass123 passwd=r00t-pw quiet "}));
    // The CD's own file is only read.
    EXPECT_NE(ReadBytes(disc.Root() + "isolinux.cfg")->find("rw nodma webconfig"),
              std::string::npos);

    ASSERT_TRUE(main.Find("Button", "Cancel").Click());
    MessageBoxView box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box.Press("Yes"));
    EXPECT_TRUE(app.WaitForExit());
    // The passwords stay on the new image only: the workspace's copy goes with the wizard.
    EXPECT_FALSE(FileExists(work + "isolinux.cfg"));
}

} // namespace

namespace {

// The sample image mounted through the FileDisk bridge: its last append line ends in nodma
// without a blank, so nothing is preset; the chosen options go into both append lines.
TEST(BootOptionsEndToEnd, TheMountedSampleImagesConfigurationRewritten) {
    ScratchFolder folder("kelvra-e2e-boot-iso");
    const std::string exe = folder.Path() + "KelvraRazoviv.exe";
    ASSERT_TRUE(
        AssembleProgramFolder(folder.Path(), {"Mkisofs.exe", "FileDisk.exe", "INSTDRVW.EXE"}));
    FileDiskDriverStandIn driver; // goes after the cleanup below has unmounted
    ASSERT_TRUE(driver.Ready());
    struct Cleanup {
        std::string fileDisk;
        ~Cleanup() {
            Program umount = Program::Start(fileDisk, "/umount");
            umount.WaitForExit(60000);
        }
    } cleanup{folder.Path() + "FileDisk.exe"};
    const std::string image = folder.Sub("images") + "vrel-5.iso";
    ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(image), "5"}), 0);

    WorkspaceDrive temp;
    ASSERT_TRUE(temp);
    const std::string work = temp.work;

    Program app = temp.Start(exe);
    ASSERT_TRUE(app);
    Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    Window next = main.Find("Button", "&Next >");
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Select source"; }));
    ASSERT_TRUE(main.Find("Button", "ISO-Default").Click());
    ASSERT_TRUE(ChooseFile(app, main.Find("Button", "...", 0), image));
    // Next mounts the image; then on to the boot options.
    for (const char* page : {"Add modules", "Remove modules", "Modify boot options"}) {
        ASSERT_TRUE(next.Click());
        ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == page; }, 60000))
            << "expected " << page << ", shows " << ShownPageName(main);
    }
    std::optional<std::string> copied = ReadBytes(work + "isolinux.cfg");
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->find("append initrd=boot/initrd.gz rw nodma\r\n"), std::string::npos);
    EXPECT_FALSE(main.Find("Button", "nodma").Checked());
    EXPECT_FALSE(main.Find("Button", "copy2ram").Checked());
    EXPECT_TRUE(main.Find("Button", "nogui").Checked());

    ASSERT_TRUE(main.Find("Button", "copy2ram").Click());
    ASSERT_TRUE(main.Find("Button", "gui").Click());
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Create Kelvra"; }))
        << ShownPageName(main);
    std::optional<std::string> cfg = ReadBytes(work + "isolinux.cfg");
    ASSERT_TRUE(cfg);
    const std::string append =
        "append initrd=boot/initrd.gz rw copy2ram gui autoexec=xconf;startx ";
    EXPECT_EQ(Lines(*cfg),
              (std::vector<std::string>{"default vrel", "prompt 1", "timeout 50", "", "label vrel",
                                        "kernel boot/vmlinuz", append, "", "label nogui",
                                        "kernel boot/vmlinuz", append}));

    ASSERT_TRUE(main.Find("Button", "Cancel").Click());
    MessageBoxView box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box.Press("Yes"));
    EXPECT_TRUE(app.WaitForExit(60000));
}

} // namespace
