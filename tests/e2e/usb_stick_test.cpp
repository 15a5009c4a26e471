// The stick page as a user meets it: a FAT image mounted with fusefat stands in for the stick,
// at a folder that the Wine prefix maps as a removable drive. The sample image is mounted on
// the source page, "USB Stick" leads to the stick page, Create USB Stick passes the format
// dialog and runs CreateUSB.bat with the syslinux bridge and xcopy; the stick image is then
// examined with the FAT tools.
#include "razoviv/build/HybridRules.h"
#include "razoviv/usb/StickEntryRules.h"
#include "Automation.h"
#include "FatStick.h"
#include "WizardFixture.h"
#include "common/Handle.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace kelvra::e2e;

namespace {

// Every stick run compares the copy with the image.
const std::string kVerifiedStick = "Stick R:\\ successfully created!\r\nEvery file on the stick "
                                   "was compared with the image and is equal.";

const std::string kBuild = KELVRA_BUILD_DIR;
constexpr char kStick = 'R';

// The wizard in a program folder of its own with the bridges beside it, its workspace in the
// scratch folder's drive.
struct Wizard {
    // leftOut: bridges the program folder does without.
    explicit Wizard(const ScratchFolder& folder, const std::set<std::string>& leftOut = {}) {
        const std::string program = folder.Sub("program");
        ok =
            CopyFileTo(DosPath(kBuild + "/razoviv/KelvraRazoviv.exe"), program + "KelvraRazoviv.exe") &&
            CopyFileTo(DosPath("/usr/lib/ISOLINUX/isolinux.bin"), program + "isolinux.bin");
        WIN32_FIND_DATAW data;
        const std::string bridges = DosPath(kBuild + "/tools/bridge") + "\\";
        HANDLE find = FindFirstFileW(kelvra::Widen(bridges + "*.exe").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::string name = kelvra::Narrow(data.cFileName);
                if (!leftOut.count(name))
                    ok = ok && CopyFileTo(bridges + name, program + name);
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        ok = ok && FileExists(program + "syslinux.exe") && FileExists(program + "FileDisk.exe");
        fileDisk = program + "FileDisk.exe";
        // FileDisk is offered when its driver is installed.
        driverWasThere = FileExists(kFileDiskDriver);
        if (!driverWasThere)
            ok = ok && WriteBytes(kFileDiskDriver, "stand-in driver");
        app = Program::Start(program + "KelvraRazoviv.exe");
        main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    }
    ~Wizard() {
        app.Terminate();
        // Whatever is still mounted goes.
        Program umount = Program::Start(fileDisk, "/umount");
        umount.WaitForExit(60000);
        if (!driverWasThere)
            DeleteFileW(kelvra::Widen(kFileDiskDriver).c_str());
    }
    std::string ShownPage() const {
        for (const Window& w : main.Children("KelvraWindow"))
            if (w.Visible() && !w.Text().empty())
                return w.Text();
        return {};
    }
    // The sample image mounted on the source page, then "USB Stick".
    void ToStickPageWith(const std::string& image) {
        ASSERT_TRUE(main.Find("Button", "&Next >").Click());
        Window mount = main.Find("Button", "Mount");
        ASSERT_TRUE(WaitFor([&] { return mount.Visible(); }));
        ASSERT_TRUE(main.Find("Button", "ISO-Default").Click());
        ASSERT_TRUE(WaitFor([&] { return mount.Enabled(); })) << "FileDisk is not offered";
        ASSERT_TRUE(ChooseFile(app, main.Find("Button", "...", 0), image));
        ASSERT_TRUE(mount.Click());
        Window usb = main.Find("Button", "USB Stick");
        ASSERT_TRUE(WaitFor([&] { return usb.Visible(); }, 120000))
            << main.Find("msctls_statusbar32", 0).StatusText();
        ASSERT_TRUE(usb.Click());
        ASSERT_TRUE(WaitFor([&] { return ShownPage() == "Create Kelvra stick"; }));
    }
    // Chooses the drive in the stick page's list as a user does.
    bool ChooseDrive(char letter) {
        Window list = main.Find("ComboBox", 0);
        for (const Window& combo : main.Children("ComboBox"))
            if (combo.Visible())
                list = combo;
        for (const std::string& item : list.Items())
            if (!item.empty() && item[0] == letter)
                return list.Select(item);
        return false;
    }
    Window LogView() const {
        for (const Window& edit : main.Children("Edit"))
            if (edit.Visible() && (GetWindowLongW(edit.Handle(), GWL_STYLE) & ES_READONLY) &&
                (GetWindowLongW(edit.Handle(), GWL_STYLE) & ES_MULTILINE))
                return edit;
        return {};
    }

    bool ok = false;
    bool driverWasThere = true;
    std::string fileDisk;
    Program app;
    Window main;
};

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every file below a Unix folder, relative and lower-cased (FAT keeps no letter case that
// matters to the boot loader).
std::set<std::string> FilesBelow(const std::string& windowsFolder, const std::string& prefix = {}) {
    std::set<std::string> files;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(kelvra::Widen(windowsFolder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        std::string name = kelvra::Narrow(data.cFileName);
        if (name == "." || name == "..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files.insert(Lower(prefix + name) + "/");
            for (const std::string& f :
                 FilesBelow(windowsFolder + name + "\\", prefix + name + "/"))
                files.insert(f);
        } else {
            files.insert(Lower(prefix + name));
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return files;
}

std::string WorkspaceLog() {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    return std::string(1, static_cast<char>(temp[0])) + ":\\KelvraTemp\\CreateUSB.log";
}

TEST(UsbStickEndToEnd, SampleImageToABootableStick) {
    ScratchFolder folder("kelvra-e2e-usb");
    const std::string iso = folder.Path() + "vrel-sample.iso";
    ASSERT_EQ(
        RunUnix("/bin/bash", {KELVRA_SOURCE_DIR "/scripts/make-sample-image.sh", UnixPath(iso)}),
        0);
    FatStick stick(folder, kStick, 16384, "-F 16");
    ASSERT_TRUE(stick.Ok());
    ASSERT_TRUE(WriteBytes(stick.Root() + "old.txt", "whatever was on the stick"));

    Wizard w(folder);
    ASSERT_TRUE(w.ok);
    ASSERT_TRUE(w.main);
    w.ToStickPageWith(iso);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(w.ChooseDrive(kStick));
    Window warning = w.main.Find("KelvraBlinkLabel", 0);
    ASSERT_TRUE(WaitFor([&] { return warning.Visible(); }));
    // The stick named as its list entry: the letter, the label FAT gives it, and its size.
    ULARGE_INTEGER total{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"R:\\", nullptr, &total, nullptr));
    wchar_t label[MAX_PATH + 1]{};
    GetVolumeInformationW(L"R:\\", label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    const std::string entry = kelvra::razoviv::DriveEntryText(
        {kStick, kelvra::Narrow(label), static_cast<std::uint64_t>(total.QuadPart)});
    EXPECT_EQ(warning.Text(),
              "Please be aware that all data on your USB drive (" + entry + ") will be removed !");
    EXPECT_NE(entry.find(" MB"), std::string::npos) << entry;
    CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
    RedrawWindow(w.main.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveScreenshot(w.main, kScreenshots + "usb-page.png"));

    ASSERT_TRUE(w.main.Find("Button", "Create USB Stick").Click());
    Window format = w.app.WaitForDialog("Format R:", 60000);
    ASSERT_TRUE(format);
    EXPECT_TRUE(format.Find("Button", "&Quick Format").Checked());
    EXPECT_TRUE(SaveScreenshot(format, kScreenshots + "usb-format.png", true));
    ASSERT_TRUE(format.Find("Button", "&Start").Click());
    // Gone before the run's message is looked for: it has a text and buttons too.
    ASSERT_TRUE(WaitFor([&] { return !format; }, 60000));

    MessageBoxView box = w.app.WaitForMessageBox(300000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.caption, "Kelvra creator");
    EXPECT_EQ(box.text, kVerifiedStick) << ReadBytes(WorkspaceLog()).value_or("(no log)");
    EXPECT_EQ(box.icon, MessageIcon::Information);
    const std::string log = ReadBytes(WorkspaceLog()).value_or("");
    EXPECT_EQ(w.LogView().Text(), WithCrLf(log));
    box.Press("OK");
    RedrawWindow(w.main.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveScreenshot(w.main, kScreenshots + "usb-done.png"));
    EXPECT_FALSE(warning.Visible());
    // The run is over: Back works again, also after the shortcut.
    EXPECT_TRUE(w.main.Find("Button", "< &Back").Enabled());

    // The tree as the image holds it, to compare the stick with.
    const std::string tree = folder.Sub("tree");
    ASSERT_EQ(Sh("osirrox -indev " + Quoted(UnixPath(iso)) + " -extract / " +
                 Quoted(UnixPath(tree)) + " >/dev/null 2>&1"),
              0);
    w.app.Terminate();
    ASSERT_TRUE(stick.Unmount());

    EXPECT_EQ(Sh("fsck.fat -n " + Quoted(stick.Image()) + " >/dev/null"), 0);
    // Every entry of the stick, hidden and system ones too, as "::/path".
    std::optional<std::string> listing =
        stick.Mtools("mdir", "-a -/ -b ::/", folder.Path() + "listing.txt");
    ASSERT_TRUE(listing);
    std::set<std::string> onStick;
    for (size_t start = 0; start < listing->size();) {
        size_t end = listing->find('\n', start);
        if (end == std::string::npos)
            end = listing->size();
        std::string line = listing->substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.rfind("::/", 0) == 0)
            onStick.insert(Lower(line.substr(3)));
    }
    for (const char* name : {"ldlinux.sys", "syslinux.cfg", "vmlinuz", "initrd.gz"})
        EXPECT_TRUE(onStick.count(name)) << name;
    for (const std::string& entry : onStick)
        EXPECT_NE(entry.rfind("isolinux.", 0), 0u) << entry;
    std::set<std::string> expectedTree = FilesBelow(tree);
    ASSERT_FALSE(expectedTree.empty());
    for (const std::string& entry : expectedTree) {
        if (entry.back() == '/')
            continue; // folders show in the paths of their files
        if (entry.rfind("isolinux.", 0) == 0 || entry == "ldlinux.c32")
            continue; // removed by the batch; replaced by the installer's own
        EXPECT_TRUE(onStick.count(entry)) << entry;
    }
    EXPECT_FALSE(onStick.count("old.txt"));
    // The image's configuration with the "boot/" prefixes taken out.
    std::string isolinuxCfg = ReadBytes(tree + "isolinux.cfg").value_or("");
    std::string expectedCfg;
    for (size_t i = 0; i < isolinuxCfg.size(); ++i) {
        if (isolinuxCfg.compare(i, 5, "boot/") == 0) {
            i += 4;
            continue;
        }
        expectedCfg += isolinuxCfg[i];
    }
    EXPECT_EQ(stick.Mtools("mtype", "::/syslinux.cfg", folder.Path() + "cfg.txt"), expectedCfg);
}

// A stick whose copy is not the image's is no success, even when the tools said nothing: a
// file changed after the copy (the installer bridge's test option), or a stick too small for
// the tree (the copy reports no error there). The check names the file.
TEST(UsbStickEndToEnd, AStickThatDiffersFromTheImageIsAFailureNamingTheFile) {
    struct Case {
        const char* what;
        int stickKiB;
        const wchar_t* damage; // the stick's file changed after the copy
        const char* named;     // the file the message names; empty: any
    } cases[] = {
        {"a file changed after the copy", 4096, L"base/core.mo", "R:\\base\\core.mo"},
        {"too small a stick", 200, nullptr, ""}, // the tree alone needs about 260 KiB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder("kelvra-e2e-usb-differs");
        const std::string iso = folder.Path() + "vrel-sample.iso";
        ASSERT_EQ(RunUnix("/bin/bash",
                          {KELVRA_SOURCE_DIR "/scripts/make-sample-image.sh", UnixPath(iso)}),
                  0);
        FatStick stick(folder, kStick, c.stickKiB, "");
        ASSERT_TRUE(stick.Ok());
        SetEnvironmentVariableW(L"KELVRA_TEST_DAMAGE_STICK_FILE", c.damage);
        Wizard w(folder);
        SetEnvironmentVariableW(L"KELVRA_TEST_DAMAGE_STICK_FILE", nullptr);
        ASSERT_TRUE(w.ok && w.main);
        w.ToStickPageWith(iso);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(w.ChooseDrive(kStick));
        ASSERT_TRUE(w.main.Find("Button", "Create USB Stick").Click());
        Window format = w.app.WaitForDialog("Format R:", 60000);
        ASSERT_TRUE(format);
        ASSERT_TRUE(format.Find("Button", "&Start").Click());
        // Gone before the run's message is looked for: it has a text and buttons too.
        ASSERT_TRUE(WaitFor([&] { return !format; }, 60000));
        MessageBoxView box = w.app.WaitForMessageBox(300000);
        ASSERT_TRUE(box);
        const std::string head = std::string("Couldn't create stick R:\\.\n\r") + c.named;
        EXPECT_EQ(box.text.rfind(head, 0), 0u) << box.text;
        EXPECT_NE(box.text.find(" differs from the image (from byte "), std::string::npos)
            << box.text;
        const std::string end = "\n\rPlease check the CreateUSB.log file for details";
        EXPECT_TRUE(box.text.size() > end.size() &&
                    box.text.compare(box.text.size() - end.size(), end.size(), end) == 0)
            << box.text;
        EXPECT_EQ(box.icon, MessageIcon::Error);
        EXPECT_EQ(w.LogView().Text(), WithCrLf(ReadBytes(WorkspaceLog()).value_or("")));
        box.Press("OK");
    }
}

TEST(UsbStickEndToEnd, StickHoldingWindowsIsRefusedAndLeftUntouched) {
    ScratchFolder folder("kelvra-e2e-usb-windows");
    const std::string iso = folder.Path() + "vrel-sample.iso";
    ASSERT_EQ(
        RunUnix("/bin/bash", {KELVRA_SOURCE_DIR "/scripts/make-sample-image.sh", UnixPath(iso)}),
        0);
    FatStick stick(folder, kStick, 2048, "");
    ASSERT_TRUE(stick.Ok());
    ASSERT_TRUE(CreateDirectoryW(kelvra::Widen(stick.Root() + "Windows").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(stick.Root() + "Windows\\win.ini", "[windows]"));
    ASSERT_TRUE(stick.Unmount());
    const std::string before = folder.Path() + "before.img";
    ASSERT_TRUE(CopyFileTo(DosPath(stick.Image()), before));
    ASSERT_TRUE(stick.Mount());

    Wizard w(folder);
    ASSERT_TRUE(w.ok && w.main);
    w.ToStickPageWith(iso);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(w.ChooseDrive(kStick));
    ASSERT_TRUE(w.main.Find("Button", "Create USB Stick").Click());
    MessageBoxView box = w.app.WaitForMessageBox(60000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Microsoft Windows or parts of it seems to be installed on drive R: \r\n"
                        "Please select another drive or erase it manually first.");
    EXPECT_EQ(box.icon, MessageIcon::Information);
    box.Press("OK");
    EXPECT_TRUE(w.app.Dialogs().empty());
    w.app.Terminate();
    ASSERT_TRUE(stick.Unmount());
    EXPECT_EQ(ReadBytes(DosPath(stick.Image())), ReadBytes(before));
}

// A stick made from the image just built, then back to the build page: the source is mounted
// again, so that a second build reads the source's tree and not the new image's.
TEST(UsbStickEndToEnd, AfterAStickFromTheNewImageTheSourceIsTheSourceAgain) {
    ScratchFolder folder("kelvra-e2e-usb-again");
    const std::string iso = folder.Path() + "vrel-sample.iso";
    ASSERT_EQ(
        RunUnix("/bin/bash", {KELVRA_SOURCE_DIR "/scripts/make-sample-image.sh", UnixPath(iso)}),
        0);
    FatStick stick(folder, kStick, 16384, "-F 16");
    ASSERT_TRUE(stick.Ok());
    // Without a burner the build page's Next leads straight to the stick page.
    Wizard w(folder, {"cdrecord.exe"});
    ASSERT_TRUE(w.ok && w.main);
    Window next = w.main.Find("Button", "&Next >");
    Window status = w.main.Find("msctls_statusbar32", 0);
    ASSERT_TRUE(next.Click());
    Window mount = w.main.Find("Button", "Mount");
    ASSERT_TRUE(WaitFor([&] { return mount.Visible(); }));
    ASSERT_TRUE(w.main.Find("Button", "ISO-Default").Click());
    ASSERT_TRUE(WaitFor([&] { return mount.Enabled(); }));
    ASSERT_TRUE(ChooseFile(w.app, w.main.Find("Button", "...", 0), iso));
    ASSERT_TRUE(mount.Click());
    ASSERT_TRUE(WaitFor([&] { return w.main.Find("Button", "USB Stick").Visible(); }, 120000));
    // "... successfully mounted on drive X:\"
    const std::string mounted = status.StatusText();
    ASSERT_GE(mounted.size(), 3u) << mounted;
    const std::string sourceRoot = mounted.substr(mounted.size() - 3);
    ASSERT_TRUE(FileExists(sourceRoot + "isolinux.cfg")) << mounted;
    const std::string sourceCfg = ReadBytes(sourceRoot + "isolinux.cfg").value_or("");
    ASSERT_EQ(sourceCfg.find("nosound"), std::string::npos);

    for (const char* page :
         {"Add modules", "Remove modules", "Modify boot options", "Create Kelvra"}) {
        if (std::string(page) == "Create Kelvra") {
            // The new image differs from the source in its boot options.
            ASSERT_TRUE(w.main.Find("Button", "nosound").Click());
        }
        ASSERT_TRUE(next.Click());
        ASSERT_TRUE(WaitFor([&] { return w.ShownPage() == page; }, 60000)) << w.ShownPage();
    }
    auto build = [&](const std::string& image) {
        Window name;
        for (const Window& edit : w.main.Children("Edit"))
            if (edit.Visible() && !(GetWindowLongW(edit.Handle(), GWL_STYLE) & ES_MULTILINE))
                name = edit;
        ASSERT_TRUE(name);
        ASSERT_TRUE(name.SetText(image));
        Window create = w.main.Find("Button", "Create ISO");
        ASSERT_TRUE(WaitFor([&] { return create.Enabled(); }));
        ASSERT_TRUE(create.Click());
        MessageBoxView box = w.app.WaitForMessageBox(180000);
        ASSERT_TRUE(box);
        if (box.text.rfind("New ISO size is about ", 0) == 0) {
            ASSERT_TRUE(box.Press("OK"));
            ASSERT_TRUE(WaitFor([&] { return !box.window; }));
            box = w.app.WaitForMessageBox(180000);
            ASSERT_TRUE(box);
        }
        // The program folder has every bridge, isohybrid.exe too.
        ASSERT_EQ(box.text.rfind(kelvra::razoviv::BuildSuccessMessage(image, true) + "\r\nSHA-256: ", 0), 0u);
        ASSERT_TRUE(box.Press("OK"));
        ASSERT_TRUE(WaitFor([&] { return next.Enabled(); }));
    };
    const std::string built = folder.Path() + "new.iso";
    build(built);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return w.ShownPage() == "Create Kelvra stick"; }, 60000));
    ASSERT_TRUE(w.ChooseDrive(kStick));
    ASSERT_TRUE(w.main.Find("Button", "Create USB Stick").Click());
    Window format = w.app.WaitForDialog("Format R:", 60000);
    ASSERT_TRUE(format);
    ASSERT_TRUE(format.Find("Button", "&Start").Click());
    ASSERT_TRUE(WaitFor([&] { return !format; }, 60000));
    MessageBoxView box = w.app.WaitForMessageBox(300000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, kVerifiedStick)
        << ReadBytes(WorkspaceLog()).value_or("(no log)");
    ASSERT_TRUE(box.Press("OK"));
    // The stick has the new image's configuration; the source's drive the source's again.
    EXPECT_NE(ReadBytes(stick.Root() + "syslinux.cfg").value_or("").find("nosound"),
              std::string::npos);
    EXPECT_EQ(ReadBytes(sourceRoot + "isolinux.cfg"), sourceCfg);

    // Back on the build page, a second build from the source gives a good image.
    ASSERT_TRUE(WaitFor([&] { return w.main.Find("Button", "< &Back").Enabled(); }));
    ASSERT_TRUE(w.main.Find("Button", "< &Back").Click());
    ASSERT_TRUE(WaitFor([&] { return w.ShownPage() == "Create Kelvra"; }, 60000));
    const std::string again = folder.Path() + "again.iso";
    build(again);
    if (HasFatalFailure())
        return;
    const std::string module = folder.Path() + "office.mo";
    ASSERT_EQ(RunUnix("/bin/sh", {"-c", "isoinfo -R -i \"$1\" -x /modules/office.mo > \"$2\"", "sh",
                                  UnixPath(again), UnixPath(module)}),
              0);
    EXPECT_FALSE(ReadBytes(module).value_or("").empty());
    w.app.Terminate();
    EXPECT_TRUE(stick.Unmount());
}

} // namespace
