// The stick page as a user meets it: a FAT image mounted with fusefat stands in for the stick,
// at a folder that the Wine prefix maps as a removable drive. The sample image is mounted on
// the source page, "USB Stick" leads to the stick page, Create USB Stick passes the format
// dialog and runs CreateUSB.bat with the syslinux bridge and xcopy; the stick image is then
// examined with the FAT tools.
#include "Automation.h"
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

// Maps (or, with no path, unmaps) a drive letter of the prefix through Wine's mount manager,
// as it maps a drive it finds at start.
bool DefineDrive(char letter, UINT type, const std::string& unixPath) {
    struct Request {
        ULONG size, type, fsType;
        DWORD serial;
        ULONGLONG unixDevice;
        WCHAR letter;
        USHORT mountPointOffset, deviceOffset, labelOffset;
    };
    kelvra::Handle manager(CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr));
    if (!manager)
        return false;
    std::vector<char> buffer(sizeof(Request) + unixPath.size() + 1, '\0');
    auto* request = reinterpret_cast<Request*>(buffer.data());
    request->size = static_cast<ULONG>(buffer.size());
    request->type = type;
    request->letter = static_cast<WCHAR>(letter - 'A' + 'a');
    if (!unixPath.empty()) {
        request->mountPointOffset = sizeof(Request);
        unixPath.copy(buffer.data() + sizeof(Request), unixPath.size());
    }
    constexpr DWORD kDefineUnixDrive = 0x6DC080;
    return DeviceIoControl(manager.get(), kDefineUnixDrive, buffer.data(),
                           static_cast<DWORD>(buffer.size()), nullptr, 0, nullptr, nullptr);
}

int Sh(const std::string& script, DWORD limitMs = 120000) {
    return RunUnix("/bin/sh", {"-c", script}, limitMs).value_or(-1);
}

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A FAT image of the given size in KiB, mounted with fusefat at a folder that the prefix
// shows as a removable drive.
class FatStick {
  public:
    FatStick(const ScratchFolder& folder, char letter, int kib, const std::string& fatBits)
        : letter_(letter), image_(UnixPath(folder.Path()) + "stick.img"),
          mountPoint_(UnixPath(folder.Sub("stick"))) {
        if (!mountPoint_.empty() && mountPoint_.back() == '/')
            mountPoint_.pop_back();
        ok_ = Sh("mkfs.fat " + fatBits + " -C " + Quoted(image_) + " " + std::to_string(kib) +
                 " >/dev/null") == 0 &&
              Mount() && DefineDrive(letter_, DRIVE_REMOVABLE, mountPoint_) &&
              GetDriveTypeW((std::wstring(1, letter_) + L":\\").c_str()) == DRIVE_REMOVABLE;
    }
    ~FatStick() {
        DefineDrive(letter_, DRIVE_NO_ROOT_DIR, {});
        Unmount();
    }
    bool Ok() const { return ok_; }
    bool Mount() {
        return Sh("fusefat -o rw+ -o fsname=" + Quoted(image_) + " " + Quoted(image_) + " " +
                  Quoted(mountPoint_) + " </dev/null >/dev/null 2>&1") == 0;
    }
    // Unmounted and written out: nobody holds the image any more.
    bool Unmount() {
        return Sh("if findmnt -M " + Quoted(mountPoint_) + " >/dev/null; then fusermount -u " +
                  Quoted(mountPoint_) + " || exit 1; fi; n=0; while fuser -s " + Quoted(image_) +
                  " 2>/dev/null && [ $n -lt 100 ]; do sleep 0.1; n=$((n+1)); done") == 0;
    }
    // The output of an mtools command on the unmounted image (fusefat leaves the FAT's dirty
    // mark, which mtools reads only when told to); nothing when it fails.
    std::optional<std::string> Mtools(const std::string& command, const std::string& args,
                                      const std::string& outputFile) const {
        if (Sh("MTOOLS_SKIP_CHECK=1 " + command + " -i " + Quoted(image_) + " " + args + " >" +
               Quoted(UnixPath(outputFile))) != 0)
            return std::nullopt;
        return ReadBytes(outputFile);
    }
    const std::string& Image() const { return image_; }
    std::string Root() const { return std::string(1, letter_) + ":\\"; }

  private:
    char letter_;
    std::string image_, mountPoint_;
    bool ok_ = false;
};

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
    EXPECT_EQ(warning.Text(),
              "Please be aware that all data on your USB drive (R:) will be removed !");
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

// A file changed on the stick after the copy (the installer bridge's test option) is found by
// the check, which names it.
TEST(UsbStickEndToEnd, AFileChangedAfterTheCopyIsAFailureNamingIt) {
    ScratchFolder folder("kelvra-e2e-usb-spoilt");
    const std::string iso = folder.Path() + "vrel-sample.iso";
    ASSERT_EQ(
        RunUnix("/bin/bash", {KELVRA_SOURCE_DIR "/scripts/make-sample-image.sh", UnixPath(iso)}),
        0);
    FatStick stick(folder, kStick, 4096, "");
    ASSERT_TRUE(stick.Ok());
    SetEnvironmentVariableW(L"KELVRA_TEST_DAMAGE_STICK_FILE", L"base/core.mo");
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
    ASSERT_TRUE(WaitFor([&] { return !format; }, 60000));
    MessageBoxView box = w.app.WaitForMessageBox(300000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Couldn't create stick R:\\.\n\rR:\\base\\core.mo differs from the image "
                        "(from byte 0).\n\rPlease check the CreateUSB.log file for details")
        << ReadBytes(WorkspaceLog()).value_or("(no log)");
    EXPECT_EQ(box.icon, MessageIcon::Error);
    box.Press("OK");
}

TEST(UsbStickEndToEnd, TooSmallAStickIsNotCalledASuccess) {
    ScratchFolder folder("kelvra-e2e-usb-small");
    const std::string iso = folder.Path() + "vrel-sample.iso";
    ASSERT_EQ(
        RunUnix("/bin/bash", {KELVRA_SOURCE_DIR "/scripts/make-sample-image.sh", UnixPath(iso)}),
        0);
    FatStick stick(folder, kStick, 200, ""); // the tree alone needs about 260 KiB
    ASSERT_TRUE(stick.Ok());
    Wizard w(folder);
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
    // The copy reported no error; the check finds the file that did not fit.
    EXPECT_EQ(box.text.rfind("Couldn't create stick R:\\.\n\rR:\\", 0), 0u) << box.text;
    EXPECT_NE(box.text.find(" differs from the image"), std::string::npos) << box.text;
    EXPECT_EQ(box.icon, MessageIcon::Error);
    EXPECT_EQ(w.LogView().Text(), WithCrLf(ReadBytes(WorkspaceLog()).value_or("")));
    box.Press("OK");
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
        ASSERT_EQ(box.text.rfind(image + " successfully created...\r\nSHA-256: ", 0), 0u)
            << box.text;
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
