// The new image boots: built by the real wizard from the sample image with isohybrid beside it,
// it carries an MBR with a partition over itself, and the wizard's "Test boot as a stick"
// starts the QEMU bridge on it, which boots it as a USB disk written raw up to the kernel with
// the options chosen on "Modify boot options", and outlives the wizard's close. QEMU runs without a
// window, its console on a serial log, and is stopped by the test by its process id once the kernel
// has shown its command line.
#include "razoviv/build/HybridRules.h"
#include "Automation.h"
#include "VrelDisc.h"
#include "WizardFixture.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

using namespace kelvra::e2e;

namespace {

// The serial console's text with the lines joined: the kernel's command line wraps at 80
// columns.
std::string SerialText(const std::string& log) {
    std::string text;
    for (char c : ReadBytes(log).value_or(""))
        if (c != '\r' && c != '\n')
            text += c;
    return text;
}

// The kernel of the sample image prints "command line: BOOT_IMAGE=... <append line after the
// kernel>" on the console.
bool ReachedKernelWith(const std::string& log, const std::string& options) {
    const std::string text = SerialText(log);
    const size_t at = text.find("command line: ");
    return at != std::string::npos && text.find(options, at) != std::string::npos;
}

// Ends the QEMU whose id is in the pid file, when there is one: exactly the machine of the test.
struct StopMachine {
    std::string pidFile;
    ~StopMachine() {
        const std::string pid = ReadBytes(pidFile).value_or("");
        if (!pid.empty())
            RunUnix("/bin/sh", {"-c", "kill \"$1\"", "kill", pid.substr(0, pid.find('\n'))});
    }
};

Window EditInGroup(const Window& page, const std::string& group) {
    const RECT box = page.Find("Button", group).ScreenRect();
    for (const Window& edit : page.Children("Edit")) {
        const RECT r = edit.ScreenRect();
        if (r.left >= box.left && r.right <= box.right && r.top >= box.top &&
            r.bottom <= box.bottom)
            return edit;
    }
    return Window();
}

TEST(TestBootEndToEnd, TheHybridImageBootsAsAStickWithTheChosenOptions) {
    ScratchFolder folder("kelvra-e2e-testboot");
    const std::string exe = folder.Path() + "KelvraRazoviv.exe";
    ASSERT_TRUE(AssembleProgramFolder(folder.Path(), {"Mkisofs.exe", "FileDisk.exe", "INSTDRVW.EXE",
                                                      "isohybrid.exe", "qemu-system-x86_64.exe"}));
    FileDiskDriverStandIn driver;
    ASSERT_TRUE(driver.Ready());
    struct Cleanup {
        std::string fileDisk;
        ~Cleanup() {
            Program umount = Program::Start(fileDisk, "/umount");
            umount.WaitForExit(60000);
        }
    } cleanup{folder.Path() + "FileDisk.exe"};
    CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
    const std::string image = folder.Path() + "vrel-5.iso";
    ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(image), "5"}), 0);

    WorkspaceDrive temp;
    ASSERT_TRUE(temp);
    const std::string serial = folder.Path() + "test-boot-serial.log";
    const std::string pidFile = folder.Path() + "test-boot.pid";
    // The machine the wizard starts: no window, its console into a file, its id for the test.
    // The guest here runs on plain emulation: a /dev/kvm may open and still not run it.
    Program app = Program::Start(
        exe, {},
        {{"TEMP", temp.tempFolder},
         {"TMP", temp.tempFolder},
         {"KELVRA_QEMU_ACCEL", "tcg"},
         {"KELVRA_QEMU_EXTRA", "-display none -machine graphics=off -serial file:" +
                                   UnixPath(serial) + " -pidfile " + UnixPath(pidFile)}});
    ASSERT_TRUE(app);
    Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    Window next = main.Find("Button", "&Next >");
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Select source"; }));
    ASSERT_TRUE(main.Find("Button", "ISO-Default").Click());
    ASSERT_TRUE(ChooseFile(app, main.Find("Button", "...", 0), image));
    for (const char* shown : {"Add modules", "Remove modules", "Modify boot options"}) {
        ASSERT_TRUE(next.Click());
        ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == shown; }, 60000))
            << "expected " << shown << ", shows " << ShownPageName(main);
    }

    // The options: a box and a custom word; the preview shows the line before it is written.
    Window options = main.Find("KelvraWindow", "Modify boot options");
    ASSERT_TRUE(options.Find("Button", "nosound").Click());
    Window custom = EditInGroup(options, "Custom bootoptions");
    ASSERT_TRUE(custom);
    ASSERT_TRUE(custom.SetText("kelvra-e2e"));
    Window preview = EditInGroup(options, "Boot line written into isolinux.cfg");
    ASSERT_TRUE(preview);
    const std::string line = "append initrd=boot/initrd.gz rw nosound kelvra-e2e ";
    ASSERT_TRUE(WaitFor([&] { return preview.Text() == line; })) << preview.Text();
    RedrawWindow(main.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveScreenshot(main, kScreenshots + "test-boot-05-preview.png"));
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Create Kelvra"; }, 60000));

    Window name;
    for (const Window& edit : main.Find("KelvraWindow", "Create Kelvra").Children("Edit"))
        if (edit.Visible() && !(GetWindowLongW(edit.Handle(), GWL_STYLE) & ES_MULTILINE))
            name = edit;
    ASSERT_TRUE(name);
    const std::string built = folder.Path() + "hybrid.iso";
    ASSERT_TRUE(name.SetText(built));
    ASSERT_TRUE(WaitFor([&] { return main.Find("Button", "Create ISO").Enabled(); }));
    ASSERT_TRUE(main.Find("Button", "Create ISO").Click());
    MessageBoxView box = app.WaitForMessageBox(180000);
    ASSERT_TRUE(box);
    ASSERT_EQ(box.text.rfind(kelvra::razoviv::BuildSuccessMessage(built, true) + "\r\nSHA-256: ", 0), 0u)
        << ReadBytes(temp.work + "CreateISO.log").value_or("(no log)");
    ASSERT_TRUE(box.Press("OK"));

    // The MBR: its signature and an active partition entry from the first sector.
    const std::string data = ReadBytes(built).value_or("");
    ASSERT_GT(data.size(), 32774u);
    EXPECT_EQ(data.substr(32769, 5), "CD001");
    EXPECT_EQ(data.substr(510, 2), "\x55\xAA");
    EXPECT_EQ(static_cast<unsigned char>(data[446]), 0x80u);
    EXPECT_NE(data[446 + 4], '\0');
    // The image's isolinux.cfg holds the previewed line, every entry of it.
    const std::string cfg = folder.Path() + "isolinux.cfg";
    ASSERT_EQ(RunUnix("/bin/sh", {"-c", "isoinfo -R -i \"$1\" -x /isolinux.cfg > \"$2\"", "sh",
                                  UnixPath(built), UnixPath(cfg)}),
              0);
    const std::string cfgText = ReadBytes(cfg).value_or("");
    EXPECT_NE(cfgText.find("label vrel\r\nkernel boot/vmlinuz\r\n" + line + "\r\n"),
              std::string::npos)
        << cfgText;
    EXPECT_NE(cfgText.find("label nogui\r\nkernel boot/vmlinuz\r\n" + line + "\r\n"),
              std::string::npos)
        << cfgText;

    // "Test boot as a stick": the bridge's QEMU boots the image as a USB disk.
    Window stick = main.Find("Button", "Test boot as a stick", 0);
    ASSERT_TRUE(stick);
    ASSERT_TRUE(stick.Enabled());
    RedrawWindow(main.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveScreenshot(main, kScreenshots + "test-boot-06-built.png"));
    ASSERT_TRUE(stick.Click());
    StopMachine stopMachine{pidFile};
    ASSERT_TRUE(
        WaitFor([&] { return ReachedKernelWith(serial, "rw nosound kelvra-e2e"); }, 180000, 200))
        << SerialText(serial);
    // SeaBIOS boots a USB disk as a hard disk: the MBR that isohybrid wrote started it.
    EXPECT_NE(SerialText(serial).find("Booting from Hard Disk"), std::string::npos);
    const std::string pid = ReadBytes(pidFile).value_or("");
    ASSERT_FALSE(pid.empty());
    EXPECT_TRUE(app.Dialogs().empty());

    // The wizard's close leaves the user's machine running.
    ASSERT_TRUE(main.Find("Button", "Cancel").Click());
    MessageBoxView close = app.WaitForMessageBox();
    ASSERT_TRUE(close);
    ASSERT_TRUE(close.Press("Yes"));
    ASSERT_TRUE(app.WaitForExit(60000));
    EXPECT_EQ(RunUnix("/bin/sh", {"-c", "kill -0 \"$1\"", "alive", pid.substr(0, pid.find('\n'))}),
              0);
}

} // namespace
