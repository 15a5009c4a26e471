// "Select source" as a user meets it: the real wizard in a program folder with the real
// FileDisk, Daemon Tools and driver-installer bridges, the sample image chosen through the
// browse button's open dialog, mounted with fuseiso at a drive letter of the Wine prefix,
// unmounted by Umount and by Cancel; and a Vrel CD in a drive for the CD-ROM type.
#include "Automation.h"
#include "WizardFixture.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

using namespace kelvra::e2e;

namespace {

const std::string kDaemonFolder = R"(C:\Program Files\D-Tools)";
const std::string kDaemonTools = kDaemonFolder + "\\Daemon.exe";

bool DriveInUse(char letter) {
    return letter && ((GetLogicalDrives() >> (letter - 'A')) & 1);
}

// The drive's link in the prefix's dosdevices folder is there (dangling or not).
bool LinkInPrefix(char letter) {
    std::string c = UnixPath("C:\\"); // <prefix>/dosdevices/c:/
    std::string dosdevices = c.substr(0, c.find("/dosdevices/") + 12);
    std::string link = dosdevices + static_cast<char>(letter - 'A' + 'a') + ":";
    return RunUnix("/bin/sh", {"-c", "[ -e \"$1\" ] || [ -L \"$1\" ]", "sh", link}) == 0;
}

// The letter X of a status text "... on drive X:\".
char DriveInStatus(const std::string& status) {
    size_t at = status.rfind(" on drive ");
    return at == std::string::npos || at + 11 >= status.size() ? '\0' : status[at + 10];
}

// The program folder a user would have: the wizard, the boot loader, the image builder and
// the mounters; the FileDisk driver in the system folder. The image is the sample image in a
// folder whose name a user may well have.
class SourceEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        exe_ = folder_.Path() + "KelvraRazoviv.exe";
        ASSERT_TRUE(
            AssembleProgramFolder(folder_.Path(), {"Mkisofs.exe", "FileDisk.exe", "INSTDRVW.EXE"}));
        // Their presence offers the burn and stick pages, and with them the shortcuts.
        for (const char* tool : {"cdrecord.exe", "syslinux.exe"})
            ASSERT_TRUE(WriteBytes(folder_.Path() + tool, "stand-in"));
        ASSERT_TRUE(driver_.Ready());
        const std::string images = folder_.Sub("Vrel & 100% ! ^ (x) 'd\xc3\xa9mo'");
        image_ = images + "vrel sample \xc3\xa9.iso";
        ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(image_), "5"}), 0);
        ASSERT_TRUE(FileExists(image_));
        CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
    }
    void TearDown() override {
        // Whatever a failing case left mounted.
        Program umount = Program::Start(folder_.Path() + "FileDisk.exe", "/umount");
        umount.WaitForExit(60000);
    }

    // Starts the wizard and goes to "Select source".
    Window StartOnSourcePage() { return StartOnSourcePage(app_); }
    Window StartOnSourcePage(Program& app) {
        app = Program::Start(exe_);
        Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
        if (!main)
            return main;
        Window next = main.Find("Button", "&Next >");
        if (!next.Click() || !WaitFor([&] { return main.Find("Button", "Mount").Visible(); }))
            return Window();
        return main;
    }

    ScratchFolder folder_{"kelvra-e2e-source"};
    std::string exe_, image_;
    FileDiskDriverStandIn driver_; // removed after TearDown has unmounted
    Program app_;
};

TEST_F(SourceEndToEnd, ChooseTheSampleImageMountItUmountItAndCancelUnmounts) {
    Window main = StartOnSourcePage();
    ASSERT_TRUE(main);
    Window status = main.Find("msctls_statusbar32", 0);
    Window mount = main.Find("Button", "Mount");
    Window umount = main.Find("Button", "Umount");
    Window umountAll = main.Find("Button", "Umount ALL");
    Window burn = main.Find("Button", "Burn this ISO");
    Window usb = main.Find("Button", "USB Stick");
    ASSERT_TRUE(status && mount && umount && umountAll && burn && usb);
    EXPECT_FALSE(burn.Visible());
    EXPECT_FALSE(usb.Visible());
    EXPECT_FALSE(umount.Enabled());

    ASSERT_TRUE(main.Find("Button", "ISO-Default").Click());
    ASSERT_TRUE(WaitFor([&] { return mount.Enabled(); }));
    Window browse = main.Find("Button", "...", 0);
    ASSERT_TRUE(ChooseFile(app_, browse, image_));
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(main.Find("Edit", image_)); }))
        << "the field shows it";

    ASSERT_TRUE(mount.Click());
    ASSERT_TRUE(WaitFor([&] {
        return status.StatusText().find(" successfully mounted on drive ") != std::string::npos;
    })) << status.StatusText();
    const char drive = DriveInStatus(status.StatusText());
    ASSERT_NE(drive, '\0');
    EXPECT_EQ(status.StatusText(),
              std::string("vrel sample \xc3\xa9.iso successfully mounted on drive ") + drive +
                  ":\\");
    const std::string root = std::string(1, drive) + ":\\";
    // The image's own tree at the letter, a CD drive.
    EXPECT_EQ(GetDriveTypeW(kelvra::Widen(root).c_str()), static_cast<UINT>(DRIVE_CDROM));
    for (const char* file :
         {"livecd.sgn", "base\\bin.mo", "modules\\office.mo", "optional\\devel.mo", "isolinux.cfg"})
        EXPECT_TRUE(FileExists(root + file)) << file;
    EXPECT_FALSE(mount.Enabled());
    EXPECT_TRUE(umount.Enabled());
    EXPECT_TRUE(umountAll.Enabled());
    EXPECT_FALSE(main.Find("Button", "CD-ROM").Enabled()) << "the type is locked while mounted";
    EXPECT_TRUE(burn.Visible());
    EXPECT_TRUE(usb.Visible());
    EXPECT_TRUE(SaveScreenshot(main, kScreenshots + "source-mounted.png"));

    ASSERT_TRUE(umount.Click());
    ASSERT_TRUE(WaitFor([&] { return status.StatusText() == "Done..."; })) << status.StatusText();
    EXPECT_FALSE(DriveInUse(drive));
    EXPECT_FALSE(LinkInPrefix(drive));
    EXPECT_TRUE(mount.Enabled());
    EXPECT_FALSE(umount.Enabled());
    EXPECT_FALSE(burn.Visible());
    EXPECT_FALSE(usb.Visible());

    // Mounted again, then Cancel: the wizard unmounts as it closes.
    ASSERT_TRUE(mount.Click());
    ASSERT_TRUE(WaitFor([&] { return umount.Enabled(); }));
    ASSERT_TRUE(DriveInUse(drive));
    ASSERT_TRUE(main.Find("Button", "Cancel").Click());
    MessageBoxView box = app_.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Close the Kelvra creator wizard?");
    ASSERT_TRUE(box.Press("Yes"));
    ASSERT_TRUE(app_.WaitForExit(60000));
    EXPECT_FALSE(DriveInUse(drive));
    EXPECT_FALSE(LinkInPrefix(drive)) << "the letter is gone from the prefix";
}

// Two wizards started before either mounted chose the same free letter. Each mounts its own
// image at a letter of its own, and closing the second leaves the first one's drive.
TEST_F(SourceEndToEnd, TwoWizardsNeverShareADriveLetter) {
    const std::string other = folder_.Sub("other") + "vrel four.iso";
    ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(other), "4"}), 0);
    Program secondApp;
    Window first = StartOnSourcePage();
    ASSERT_TRUE(first);
    Window second = StartOnSourcePage(secondApp);
    ASSERT_TRUE(second);

    // Mounts in one wizard; the letter it reports.
    auto mountIn = [](Program& app, Window& main, const std::string& image) {
        Window status = main.Find("msctls_statusbar32", 0);
        if (!main.Find("Button", "ISO-Default").Click() ||
            !ChooseFile(app, main.Find("Button", "...", 0), image) ||
            !WaitFor([&] { return main.Find("Button", "Mount").Enabled(); }) ||
            !main.Find("Button", "Mount").Click() || !WaitFor([&] {
                return status.StatusText().find(" successfully mounted on drive ") !=
                       std::string::npos;
            }))
            return '\0';
        return DriveInStatus(status.StatusText());
    };
    const char a = mountIn(app_, first, image_);
    ASSERT_NE(a, '\0');
    const char b = mountIn(secondApp, second, other);
    ASSERT_NE(b, '\0') << second.Find("msctls_statusbar32", 0).StatusText();
    EXPECT_NE(a, b);
    const std::string rootA = std::string(1, a) + ":\\", rootB = std::string(1, b) + ":\\";
    // Each drive shows its own wizard's image: kind 5 and kind 4.
    EXPECT_TRUE(FileExists(rootA + "base\\bin.mo"));
    EXPECT_FALSE(FileExists(rootA + "base\\bin.img"));
    EXPECT_TRUE(FileExists(rootB + "base\\bin.img"));
    EXPECT_TRUE(SaveScreenshot(second, kScreenshots + "source-second-wizard.png"));

    // The second wizard closes: its drive goes, the first one's stays.
    ASSERT_TRUE(second.Find("Button", "Cancel").Click());
    MessageBoxView box = secondApp.WaitForMessageBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box.Press("Yes"));
    ASSERT_TRUE(secondApp.WaitForExit(60000));
    EXPECT_FALSE(DriveInUse(b));
    EXPECT_TRUE(FileExists(rootA + "base\\bin.mo")) << "the first wizard's image is still there";
    EXPECT_EQ(first.Find("msctls_statusbar32", 0).StatusText(),
              "vrel sample \xc3\xa9.iso successfully mounted on drive " + rootA);

    ASSERT_TRUE(first.Find("Button", "Cancel").Click());
    box = app_.WaitForMessageBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(box.Press("Yes"));
    ASSERT_TRUE(app_.WaitForExit(60000));
    EXPECT_FALSE(DriveInUse(a));
}

// A random file named .iso: Next names it at once and stays on the page, where it used to
// wait for the mount tool, blame its driver and go on to empty lists.
TEST_F(SourceEndToEnd, NextWithAFileThatIsNotAnIsoImageNamesItAndStays) {
    const std::string random = folder_.Sub("downloads") + "vrel-5.0.7.iso";
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    ASSERT_TRUE(WriteBytes(random, bytes));
    Window main = StartOnSourcePage();
    ASSERT_TRUE(main);
    ASSERT_TRUE(main.Find("Button", "ISO-Default").Click());
    ASSERT_TRUE(ChooseFile(app_, main.Find("Button", "...", 0), random));
    ASSERT_TRUE(main.Find("Button", "&Next >").Click());
    MessageBoxView box = app_.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, random + " is not an ISO image.");
    EXPECT_EQ(box.icon, MessageIcon::Error) << ToString(box.icon);
    ASSERT_TRUE(box.Press("OK"));
    ASSERT_TRUE(WaitFor([&] { return !box.window; }));
    EXPECT_TRUE(WaitFor([&] { return main.Find("Button", "Mount").Visible(); }))
        << "still on Select source";
    EXPECT_EQ(main.Find("msctls_statusbar32", 0).StatusText(), "Mounting ISO failed...");
    EXPECT_TRUE(main.Find("Button", "Mount").Enabled());
    EXPECT_FALSE(main.Find("Button", "Umount").Enabled());
}

TEST_F(SourceEndToEnd, DaemonToolsPutsTheImageIntoItsVirtualDrive) {
    CreateDirectoryW(kelvra::Widen(kDaemonFolder).c_str(), nullptr);
    ASSERT_FALSE(FileExists(kDaemonTools)) << "Daemon Tools already in the prefix";
    ASSERT_TRUE(CopyFileTo(kBridges + "Daemon.exe", kDaemonTools));
    struct Uninstall {
        ~Uninstall() {
            Program p = Program::Start(kDaemonTools, "-uninstall");
            p.WaitForExit(60000);
            DeleteFileW(kelvra::Widen(kDaemonTools).c_str());
            RemoveDirectoryW(kelvra::Widen(kDaemonFolder).c_str());
        }
    } uninstall;
    Program install = Program::Start(kDaemonTools, "-install");
    ASSERT_TRUE(install.WaitForExit(60000));

    Window main = StartOnSourcePage();
    ASSERT_TRUE(main);
    Window status = main.Find("msctls_statusbar32", 0);
    for (const char* type : {"CD-ROM", "ISO-Default", "ISO-Daemon tools"})
        EXPECT_TRUE(main.Find("Button", type).Enabled()) << type << " is offered";
    ASSERT_TRUE(main.Find("Button", "ISO-Daemon tools").Click());
    ASSERT_TRUE(ChooseFile(app_, main.Find("Button", "...", 0), image_));
    ASSERT_TRUE(main.Find("Button", "Mount").Click());
    ASSERT_TRUE(WaitFor([&] {
        return status.StatusText().find(" successfully mounted on drive ") != std::string::npos;
    })) << status.StatusText();
    const char drive = DriveInStatus(status.StatusText());
    ASSERT_NE(drive, '\0');
    EXPECT_TRUE(FileExists(std::string(1, drive) + ":\\base\\bin.mo"));
    EXPECT_FALSE(main.Find("Button", "Umount ALL").Enabled()) << "offered for FileDisk only";

    ASSERT_TRUE(main.Find("Button", "Umount").Click());
    ASSERT_TRUE(WaitFor([&] { return status.StatusText() == "Done..."; }));
    EXPECT_TRUE(DriveInUse(drive)) << "the virtual drive stays, without a medium";
    EXPECT_FALSE(FileExists(std::string(1, drive) + ":\\base\\bin.mo"));
    app_.Terminate();
}

TEST_F(SourceEndToEnd, TheCdTypeOffersADriveMappedAsACdDriveWithTheSampleTree) {
    // A letter of the prefix mapped as a CD drive holding the sample's tree, as a Vrel CD in
    // a drive would be.
    char drive = '\0';
    for (char l = 'R'; l <= 'Y' && !drive; ++l)
        if (!DriveInUse(l))
            drive = l;
    ASSERT_NE(drive, '\0');
    const std::string letter = std::string(1, drive) + ":";
    Program map =
        Program::Start(folder_.Path() + "FileDisk.exe", "/mount \"" + image_ + "\" /cd " + letter);
    ASSERT_TRUE(map.WaitForExit(60000));
    ASSERT_EQ(map.ExitCode(), 0u);
    ASSERT_EQ(GetDriveTypeW(kelvra::Widen(letter + "\\").c_str()), static_cast<UINT>(DRIVE_CDROM));
    ASSERT_TRUE(FileExists(letter + "\\livecd.sgn"));

    Window main = StartOnSourcePage();
    ASSERT_TRUE(main);
    // With FileDisk in the prefix the wizard starts on an image; the disc is one click away.
    EXPECT_TRUE(main.Find("Button", "ISO-Default").Checked());
    ASSERT_TRUE(main.Find("Button", "CD-ROM").Click());
    ASSERT_TRUE(WaitFor([&] { return main.Find("Button", "CD-ROM").Checked(); }));
    EXPECT_TRUE(WaitFor([&] { return !main.Find("Button", "Mount").Enabled(); }));
    Window drives = main.Find("ComboBox", 0);
    std::string offered;
    for (const std::string& item : drives.Items())
        if (item.rfind(letter, 0) == 0)
            offered = item;
    ASSERT_FALSE(offered.empty()) << "the CD drive list offers " << letter;
    ASSERT_TRUE(drives.Select(offered));
    EXPECT_EQ(drives.SelectedItem(), offered);
    EXPECT_TRUE(SaveScreenshot(main, kScreenshots + "source-cd.png"));
    app_.Terminate();
}

} // namespace
