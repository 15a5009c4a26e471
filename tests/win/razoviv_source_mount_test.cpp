// Mounting on "Select source" in-process: the real FileDisk and Daemon bridges mount images
// made at test time at drive letters of the Wine prefix; stand-ins that mount nothing drive
// the failure path and its retries. Every letter a case makes is taken away again.
#include "razoviv_startup_fixture.h"

#include "Bridge.h"
#include "common/PathText.h"
#include "common/ExecAndWait.h"
#include "common/TextFile.h"
#include "common/SystemInfo.h"
#include "support/PrefixDrive.h"
#include "support/Pump.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kelvra {
namespace {

using razoviv::TMainForm;
using test::FileExists;
using test::PrefixFile;
using test::ProgramFolder;
using test::ReadBytes;
using test::StartedForm;
using test::TempFolder;
using ui::WizardButton;

const std::string kBridges = bridge::DosPathOf(KELVRA_BRIDGE_DIR).value_or("") + "\\";
const std::string kSampleScript = KELVRA_SOURCE_DIR "/scripts/make-sample-image.sh";
constexpr const char* kFileDiskDriver = R"(C:\windows\system32\drivers\Filedisk.sys)";
constexpr const char* kDaemonTools = R"(C:\Program Files\D-Tools\Daemon.exe)";
// Spaces, the characters that batch files and shells treat specially, and a letter of the
// ANSI code page beyond ASCII.
const std::string kAwkwardFolder = "Vrel & 100% ! ^ (x) 'd\xc3\xa9mo'";
const std::string kAwkwardImage = "my vrel \xc3\xa9 (1).iso";

// Makes an image with the distribution's tools: kind 5 or 4 through the sample script, kind
// 0 a plain image without Vrel markers.
bool MakeImage(const std::string& windowsPath, int kind) {
    CreateDirectoryW(Widen(FolderOf(windowsPath)).c_str(), nullptr);
    std::optional<std::string> folder = bridge::UnixPathOf(FolderOf(windowsPath));
    if (!folder)
        return false;
    const std::string out = *folder + (folder->back() == '/' ? "" : "/") + FileNameOf(windowsPath);
    std::optional<int> status;
    if (kind == 0) {
        status = bridge::RunUnixProgram(
            "/bin/sh", {"-c",
                        "t=$(mktemp -d) && echo hello >\"$t/readme.txt\" && "
                        "genisoimage -quiet -J -R -o \"$1\" \"$t\"; rc=$?; rm -rf \"$t\"; exit $rc",
                        "sh", out});
    } else {
        status = bridge::RunUnixProgram("/bin/bash", {kSampleScript, out, std::to_string(kind)});
    }
    return status == 0 && FileExists(windowsPath);
}

bool DriveInUse(char letter) {
    return letter && ((GetLogicalDrives() >> (letter - 'A')) & 1);
}

// Only the volume descriptor's mark: enough to be taken for an image, which a tool that mounts
// nothing never shows.
void WriteIsoMark(const std::string& path) {
    std::string bytes(32769, '\0');
    bytes += "CD001";
    test::WriteBytes(path, bytes);
}

std::string Root(char letter) {
    return std::string(1, letter) + ":\\";
}

// A real tool copied into place (the program folder, Program Files), removed at the end.
class CopiedTool {
  public:
    CopiedTool(const std::string& from, const std::string& to) : guard_(to) {
        copied_ = CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE) != FALSE;
    }
    bool Copied() const { return copied_ && guard_.Fresh(); }

  private:
    PrefixFile guard_; // makes the folders and removes file and folders again
    bool copied_ = false;
};

// Lines a stand-in tool (kelvra_tool_log) noted, one per start.
std::vector<std::string> ToolLog(const std::string& tool) {
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(tool + ".log").value_or(""));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct Controls {
    bool mount, umount, umountAll, sourceTypes, next, burn, usb;
    bool operator==(const Controls&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Controls& c) {
    return out << "mount " << c.mount << " umount " << c.umount << " all " << c.umountAll
               << " types " << c.sourceTypes << " next " << c.next << " burn " << c.burn << " usb "
               << c.usb;
}
Controls ControlsOf(TMainForm& f) {
    return {f.Source.JvXPButtonMount.Enabled(),
            f.Source.JvXPButtonUMount.Enabled(),
            f.Source.JvXPButtonuMountAll.Enabled(),
            f.Source.JvRadioGroupMode.Enabled(),
            f.JvWizardInteriorPage2.ButtonEnabled(WizardButton::Next),
            f.Source.JvXPButtonBurnThisISO.Visible(),
            f.Source.JvXPButtonISOToUSB.Visible()};
}

// The wizard over a program folder with the required tools, cdrecord and syslinux (so that
// the shortcuts may show), the FileDisk driver and, as a case asks, the real mounters or
// stand-ins. Whatever FileDisk mounted is unmounted at the end, also when a case fails.
class SourceMountTest : public testing::Test {
  protected:
    enum class Tools { Real, StandIns, NoInstaller };

    void Start(Tools tools, const std::string& daemon = {}) {
        folder_ = std::make_unique<ProgramFolder>(std::vector<std::string>{
            "isolinux.bin", "Mkisofs.exe", "cdrecord.exe", "syslinux.exe"});
        driver_ = std::make_unique<PrefixFile>(kFileDiskDriver);
        const std::string standIn = test::TestProgramFolder() + "kelvra_tool_log.exe";
        fileDisk_ = folder_->Path() + "FileDisk.exe";
        installer_ = folder_->Path() + "INSTDRVW.EXE";
        ASSERT_TRUE(
            CopyFileW(Widen(tools == Tools::Real ? kBridges + "FileDisk.exe" : standIn).c_str(),
                      Widen(fileDisk_).c_str(), FALSE));
        if (tools != Tools::NoInstaller) {
            ASSERT_TRUE(
                CopyFileW(Widen(tools == Tools::Real ? kBridges + "INSTDRVW.EXE" : standIn).c_str(),
                          Widen(installer_).c_str(), FALSE));
        }
        if (!daemon.empty()) {
            daemon_ = std::make_unique<CopiedTool>(daemon, kDaemonTools);
            ASSERT_TRUE(daemon_->Copied()) << "Daemon Tools already in the prefix?";
            // Installing the tool makes its empty virtual drive, before the wizard starts.
            ExecAndWait(kDaemonTools, "-install", SW_HIDE, true, 60);
        }
        realFileDisk_ = tools == Tools::Real;
        s_ = std::make_unique<StartedForm>(*folder_);
        ASSERT_TRUE(s_->started);
        f_ = s_->form.get();
    }

    void TearDown() override {
        s_.reset();
        if (realFileDisk_)
            ExecAndWait(fileDisk_, "/umount", SW_HIDE, true, 60);
        realFileDisk_ = false;
        if (daemon_) {
            ExecAndWait(kDaemonTools, "-uninstall", SW_HIDE, true, 60);
            DeleteFileW(Widen(std::string(kDaemonTools) + ".log").c_str()); // of a stand-in
            daemon_.reset();
        }
    }

    void Choose(int sourceType, const std::string& image) {
        f_->Source.JvRadioGroupMode.SetItemIndex(sourceType);
        f_->Source.JvFilenameEditISOFilename.SetFileName(image);
    }
    std::string Status() const { return f_->JvStatusBar1.SimpleText(); }

    TempFolder temp_;
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<PrefixFile> driver_;
    std::unique_ptr<CopiedTool> daemon_;
    std::string fileDisk_, installer_;
    bool realFileDisk_ = false;
    std::unique_ptr<StartedForm> s_;
    TMainForm* f_ = nullptr;
};

TEST_F(SourceMountTest, FileDiskMountsAnImageWithAnAwkwardNameThenUmountAndUmountAll) {
    const std::string image = temp_.path() + kAwkwardFolder + "\\" + kAwkwardImage;
    ASSERT_TRUE(MakeImage(image, 5));
    Start(Tools::Real);
    const char drive = f_->MountDrive;
    ASSERT_NE(drive, '\0');
    ASSERT_FALSE(DriveInUse(drive));

    Choose(1, image);
    EXPECT_EQ(ControlsOf(*f_), (Controls{true, false, false, true, true, false, false}));
    f_->Source.JvXPButtonMount.Click();
    EXPECT_TRUE(s_->prompts.messages.empty());
    EXPECT_TRUE(f_->ImageMounted);
    // The image's own tree at the mount letter, a CD drive.
    EXPECT_EQ(GetDriveTypeW(Widen(Root(drive)).c_str()), static_cast<UINT>(DRIVE_CDROM));
    EXPECT_TRUE(FileExists(Root(drive) + "base\\bin.mo"));
    EXPECT_TRUE(FileExists(Root(drive) + "modules\\office.mo"));
    EXPECT_EQ(f_->RemoveModules.JvDriveCombo1.Drive(), drive);
    EXPECT_EQ(f_->DistroKind, 5);
    EXPECT_EQ(Status(), kAwkwardImage + " successfully mounted on drive " + Root(drive));
    EXPECT_EQ(ControlsOf(*f_), (Controls{false, true, true, false, true, true, true}));
    EXPECT_FALSE(f_->Source.JvRadioGroupMode.Enabled()) << "the source type is locked";

    f_->Source.JvXPButtonUMount.Click();
    EXPECT_FALSE(DriveInUse(drive));
    EXPECT_FALSE(f_->ImageMounted);
    EXPECT_EQ(Status(), "Done...");
    // Umount ALL keeps its state; the shortcuts go.
    EXPECT_EQ(ControlsOf(*f_), (Controls{true, false, true, true, true, false, false}));
    EXPECT_EQ(f_->DistroKind, 5) << "kept until the next detection";
    EXPECT_TRUE(f_->Source.JvRadioGroupMode.ItemEnabled(1));

    f_->Source.JvXPButtonMount.Click();
    ASSERT_TRUE(DriveInUse(drive));
    f_->Source.JvXPButtonuMountAll.Click();
    EXPECT_FALSE(DriveInUse(drive));
    EXPECT_FALSE(f_->ImageMounted);
    EXPECT_EQ(Status(), "Done...");
    EXPECT_EQ(ControlsOf(*f_), (Controls{true, false, false, true, true, false, false}));
    EXPECT_EQ(f_->MountAttempts, 2);
    EXPECT_TRUE(s_->prompts.messages.empty());
}

TEST_F(SourceMountTest, AnImageWithoutAVrelTreeStaysMountedAndKeepsNextDisabled) {
    const std::string other = temp_.path() + "other.iso";
    const std::string vrel4 = temp_.path() + "vrel4.iso";
    ASSERT_TRUE(MakeImage(other, 0));
    ASSERT_TRUE(MakeImage(vrel4, 4));
    Start(Tools::Real);
    const char drive = f_->MountDrive;

    Choose(1, other);
    f_->Source.JvXPButtonMount.Click();
    ASSERT_EQ(s_->prompts.messages.size(), 1u);
    EXPECT_EQ(s_->prompts.messages[0].text,
              other + " doesn't seems to be a Vrel ISO image or one of his derivatives!");
    EXPECT_EQ(s_->prompts.messages[0].caption, "Kelvra creator");
    EXPECT_EQ(s_->prompts.messages[0].flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(FileExists(Root(drive) + "readme.txt")) << "the image stays mounted";
    EXPECT_EQ(f_->DistroKind, 0);
    EXPECT_EQ(Status(),
              "other.iso is mounted on drive " + Root(drive) + " but is not a Vrel image.");
    // Burn this ISO is offered (cdrecord is there), USB Stick is not.
    EXPECT_EQ(ControlsOf(*f_), (Controls{false, true, true, false, false, true, false}));

    f_->Source.JvXPButtonUMount.Click();
    EXPECT_EQ(ControlsOf(*f_), (Controls{true, false, true, true, false, false, false}))
        << "only a Vrel image enables Next again";

    Choose(1, vrel4);
    f_->Source.JvXPButtonMount.Click();
    EXPECT_EQ(s_->prompts.messages.size(), 1u);
    EXPECT_EQ(f_->DistroKind, 4);
    EXPECT_TRUE(FileExists(Root(drive) + "base\\bin.img"));
    EXPECT_EQ(ControlsOf(*f_), (Controls{false, true, true, false, true, true, true}));
}

TEST_F(SourceMountTest, AFailingMountRetriesAfterTheInstallerUpToSixRequestsThenTriesOnce) {
    Start(Tools::StandIns);
    const char drive = f_->MountDrive;
    const std::string image = temp_.path() + "vrel.iso";
    WriteIsoMark(image);
    Choose(1, image);
    f_->Source.JvXPButtonMount.Click();

    // Nothing of ours is mounted, so nothing is unmounted first: the letter may be another
    // program's. The installer runs after every failure.
    const std::string shortForm = ShortFormOf(image);
    const std::string mount =
        "/mount " + (shortForm.empty() ? image : shortForm) + " /cd " + drive + ":";
    const std::vector<std::string> expected(6, mount);
    EXPECT_EQ(ToolLog(fileDisk_), expected);
    EXPECT_EQ(
        ToolLog(installer_),
        std::vector<std::string>(6, "Filedisk %SYSTEMROOT%\\SYSTEM32\\DRIVERS\\filedisk.sys"));
    EXPECT_EQ(f_->MountAttempts, 6);
    ASSERT_EQ(s_->prompts.messages.size(), 1u) << "one message for the whole chain";
    EXPECT_EQ(s_->prompts.messages[0].text,
              "Couldn't mount the .ISO file. Please start the filedisk service manualy.\r\n"
              "Please type \"net start filedisk\" in a DOS box \r\n"
              "If it still doesn't work please reboot Windows.");
    EXPECT_EQ(s_->prompts.messages[0].flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Status(), "Mounting ISO failed...");
    // No drive shows the image: nothing counts as mounted, and close or browse unmount
    // nothing. The buttons stay, the types are offered.
    EXPECT_FALSE(f_->ImageMounted);
    EXPECT_EQ(ControlsOf(*f_), (Controls{true, false, false, true, true, false, false}));

    // The seventh request of the run: a single try, the installer still runs once.
    f_->Source.JvXPButtonMount.Click();
    EXPECT_EQ(ToolLog(fileDisk_).size(), expected.size() + 1);
    EXPECT_EQ(ToolLog(installer_).size(), 7u);
    EXPECT_EQ(s_->prompts.messages.size(), 2u);
    EXPECT_EQ(f_->MountAttempts, 7);
}

TEST_F(SourceMountTest, WithoutTheDriverInstallerAFailureIsReportedAfterOneTry) {
    Start(Tools::NoInstaller);
    const std::string image = temp_.path() + "vrel.iso";
    WriteIsoMark(image);
    Choose(1, image);
    f_->Source.JvXPButtonMount.Click();
    EXPECT_EQ(ToolLog(fileDisk_).size(), 1u);
    EXPECT_EQ(f_->MountAttempts, 1);
    ASSERT_EQ(s_->prompts.messages.size(), 1u);
    EXPECT_EQ(s_->prompts.messages[0].text.substr(0, 30), "Couldn't mount the .ISO file. ");
}

// A file that is not an image is named as such at once; no tool gets to fail on it slowly,
// and Next stays on the page rather than show empty module lists.
TEST_F(SourceMountTest, AFileThatIsNotAnIsoImageIsNamedAndNoToolStarts) {
    Start(Tools::StandIns);
    struct Case {
        const char* what;
        std::string path;
    };
    const std::string folder = temp_.Sub("not images");
    std::string noise(40000, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>(i * 131 + 7);
    test::WriteBytes(folder + "random.iso", noise);
    test::WriteBytes(folder + "empty.iso", "");
    std::string almost(32769, '\0');
    test::WriteBytes(folder + "cut short.iso", almost + "CD0");
    const Case cases[] = {
        {"random bytes", folder + "random.iso"},
        {"an empty file", folder + "empty.iso"},
        {"cut off inside the mark", folder + "cut short.iso"},
        {"a missing file", folder + "gone.iso"},
        {"a folder", temp_.Sub("folder.iso")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_->prompts.messages.clear();
        Choose(1, c.path);
        f_->JvWizard1.SetActivePage(f_->JvWizardInteriorPage2);
        SendMessageW(f_->JvWizard1.ButtonOf(WizardButton::Next).Handle(), BM_CLICK, 0, 0);
        ASSERT_EQ(s_->prompts.messages.size(), 1u);
        EXPECT_EQ(s_->prompts.messages[0].text, c.path + " is not an ISO image.");
        EXPECT_EQ(s_->prompts.messages[0].caption, "Kelvra creator");
        EXPECT_EQ(s_->prompts.messages[0].flags, UINT(MB_OK | MB_ICONERROR));
        EXPECT_EQ(Status(), "Mounting ISO failed...");
        EXPECT_FALSE(f_->ImageMounted);
        EXPECT_EQ(f_->JvWizard1.ActivePage(), &f_->JvWizardInteriorPage2);
    }
    EXPECT_FALSE(FileExists(fileDisk_ + ".log")) << "no mount tool was started";
    EXPECT_FALSE(FileExists(installer_ + ".log"));
}

TEST_F(SourceMountTest, AnEmptyNameAsksForAnImageAndStartsNothing) {
    Start(Tools::StandIns);
    Choose(1, "");
    f_->Source.JvXPButtonMount.Click();
    ASSERT_EQ(s_->prompts.messages.size(), 1u);
    EXPECT_EQ(s_->prompts.messages[0].text,
              "Please select an ISO file first or download one from the internet..");
    EXPECT_EQ(s_->prompts.messages[0].flags, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_FALSE(FileExists(fileDisk_ + ".log"));
    EXPECT_FALSE(FileExists(installer_ + ".log"));
    EXPECT_EQ(GetFocus(), f_->Source.JvFilenameEditISOFilename.Field().Handle());
}

TEST_F(SourceMountTest, ANameTheCodePageCannotHoldIsRefusedWithAClearMessage) {
    // A name with no short form (it does not exist) and letters outside the ANSI code page.
    const std::string image = "C:\\\xd0\x9e\xd0\xb1\xd1\x80\xd0\xb0\xd0\xb7\\vrel.iso";
    if (GetACP() == CP_UTF8 || GetACP() == 1251)
        GTEST_SKIP() << "this code page holds Cyrillic";
    Start(Tools::StandIns);
    Choose(1, image);
    f_->Source.JvXPButtonMount.Click();
    ASSERT_EQ(s_->prompts.messages.size(), 1u);
    const test::AskedMessage& m = s_->prompts.messages[0];
    EXPECT_NE(m.text.find(image), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("move or rename"), std::string::npos) << m.text;
    EXPECT_EQ(m.flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Status(), "Mounting ISO failed...");
    EXPECT_FALSE(FileExists(fileDisk_ + ".log")) << "no tool gets a name it cannot read";
    EXPECT_FALSE(FileExists(installer_ + ".log"));
    EXPECT_FALSE(f_->ImageMounted);
}

// Two wizards started together chose the same letter. Whatever holds the letter by the time
// of the mount (another wizard's image, a drive of the system) is left alone: the image goes
// to the next free letter, and neither Umount nor closing takes the other drive away.
TEST_F(SourceMountTest, ALetterInUseIsLeftAloneAndTheNextFreeLetterTaken) {
    const std::string mine = temp_.path() + "mine.iso";
    const std::string theirs = temp_.path() + "theirs.iso";
    ASSERT_TRUE(MakeImage(mine, 5));
    ASSERT_TRUE(MakeImage(theirs, 4));
    enum class Holder { OtherWizard, CdDrive, RemovableDrive };
    for (Holder holder : {Holder::OtherWizard, Holder::CdDrive, Holder::RemovableDrive}) {
        SCOPED_TRACE(static_cast<int>(holder));
        Start(Tools::Real);
        const char taken = f_->MountDrive;
        ASSERT_FALSE(DriveInUse(taken));
        std::unique_ptr<test::PrefixDrive> drive;
        std::string theirFile;
        if (holder == Holder::OtherWizard) {
            ExecAndWait(fileDisk_, "/mount \"" + theirs + "\" /cd " + taken + ":", SW_HIDE, true,
                        60);
            theirFile = Root(taken) + "base\\bin.img";
        } else {
            drive = std::make_unique<test::PrefixDrive>(
                taken, holder == Holder::CdDrive ? DRIVE_CDROM : DRIVE_REMOVABLE);
            ASSERT_TRUE(drive->Defined());
            theirFile = Root(taken) + "theirs.txt";
            test::WriteBytes(theirFile, "theirs");
        }
        ASSERT_TRUE(FileExists(theirFile));

        Choose(1, mine);
        f_->Source.JvXPButtonMount.Click();
        EXPECT_TRUE(s_->prompts.messages.empty());
        ASSERT_TRUE(f_->ImageMounted);
        const char used = f_->MountDrive;
        EXPECT_NE(used, taken);
        EXPECT_EQ(f_->SourceDrive, used);
        EXPECT_EQ(f_->RemoveModules.JvDriveCombo1.Drive(), used);
        EXPECT_TRUE(FileExists(Root(used) + "base\\bin.mo"));
        EXPECT_EQ(Status(), "mine.iso successfully mounted on drive " + Root(used));
        EXPECT_TRUE(FileExists(theirFile)) << "the other drive still shows its own files";

        f_->Source.JvXPButtonUMount.Click();
        EXPECT_FALSE(DriveInUse(used));
        EXPECT_TRUE(FileExists(theirFile));

        f_->Source.JvXPButtonMount.Click();
        ASSERT_TRUE(f_->ImageMounted);
        bool canClose = true;
        f_->FormCloseQuery(canClose);
        EXPECT_FALSE(DriveInUse(f_->MountDrive)) << "closing unmounts our own image";
        EXPECT_TRUE(FileExists(theirFile)) << "and leaves the other drive";
        TearDown();
    }
}

// The letter was free when the wizard chose it, but another wizard mounted there first: the
// drive shows the other image, which the wizard leaves alone and reports as nothing of its
// own, and the image goes to the next letter.
TEST_F(SourceMountTest, ALetterTakenDuringTheMountShowsTheOtherImageAndTheNextIsTried) {
    const std::string mine = temp_.path() + "mine.iso";
    ASSERT_TRUE(MakeImage(mine, 5));
    Start(Tools::Real);
    // The real bridge behind a stand-in that loses the race on its first mount.
    ASSERT_TRUE(CopyFileW(Widen(fileDisk_).c_str(),
                          Widen(folder_->Path() + "RealFileDisk.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Widen(test::TestProgramFolder() + "kelvra_race_filedisk.exe").c_str(),
                          Widen(fileDisk_).c_str(), FALSE));
    ASSERT_TRUE(MakeImage(fileDisk_ + ".other", 4));
    const char first = f_->MountDrive;

    Choose(1, mine);
    f_->Source.JvXPButtonMount.Click();
    EXPECT_TRUE(s_->prompts.messages.empty());
    ASSERT_TRUE(f_->ImageMounted);
    EXPECT_NE(f_->MountDrive, first);
    EXPECT_TRUE(FileExists(Root(f_->MountDrive) + "base\\bin.mo"));
    EXPECT_EQ(f_->DistroKind, 5) << "detected on our own drive";
    EXPECT_TRUE(FileExists(Root(first) + "base\\bin.img")) << "the other image stays";
    EXPECT_EQ(ToolLog(fileDisk_).size(), 2u) << "no unmount of the other drive";
}

// Every letter tried is taken by another image first: the request says so, without blaming
// the driver or retrying, and nothing counts as mounted.
TEST_F(SourceMountTest, WhenEveryLetterShowsAnotherImageTheRequestSaysSo) {
    const std::string mine = temp_.path() + "mine.iso";
    ASSERT_TRUE(MakeImage(mine, 5));
    Start(Tools::Real);
    ASSERT_TRUE(CopyFileW(Widen(fileDisk_).c_str(),
                          Widen(folder_->Path() + "RealFileDisk.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Widen(test::TestProgramFolder() + "kelvra_race_filedisk.exe").c_str(),
                          Widen(fileDisk_).c_str(), FALSE));
    ASSERT_TRUE(MakeImage(fileDisk_ + ".other", 4));
    test::WriteBytes(fileDisk_ + ".always", "");

    Choose(1, mine);
    f_->JvWizard1.SetActivePage(f_->JvWizardInteriorPage2);
    SendMessageW(f_->JvWizard1.ButtonOf(WizardButton::Next).Handle(), BM_CLICK, 0, 0);
    const std::vector<std::string> calls = ToolLog(fileDisk_);
    ASSERT_EQ(calls.size(), 4u) << "four letters tried";
    const std::string last = calls.back().substr(calls.back().size() - 2);
    ASSERT_EQ(s_->prompts.messages.size(), 1u);
    EXPECT_EQ(s_->prompts.messages[0].text,
              "Couldn't mount " + mine + ".\r\nDrive " + last +
                  " shows another image. Please close the other program that mounts images "
                  "there, or unmount that image, and try again.");
    EXPECT_EQ(s_->prompts.messages[0].flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Status(), "Mounting ISO failed...");
    EXPECT_FALSE(f_->ImageMounted);
    EXPECT_EQ(f_->MountAttempts, 1) << "no driver installed, no repeated request";
    EXPECT_EQ(f_->JvWizard1.ActivePage(), &f_->JvWizardInteriorPage2) << "Next stays";
    for (const std::string& call : calls)
        EXPECT_TRUE(FileExists(call.substr(call.size() - 2) + "\\base\\bin.img"))
            << call << ": the other image is left where it is";
}

// Without FUSE the bridge unpacks the image and the drive shows that copy: it must pass for
// the image as well.
TEST_F(SourceMountTest, AnUnpackedCopyOfTheImageCountsAsTheImage) {
    const std::string image = temp_.path() + "vrel.iso";
    ASSERT_TRUE(MakeImage(image, 5));
    const std::string cache = temp_.Sub("cache");
    struct Variables {
        std::string cache;
        Variables(const std::string& unixCache) : cache(unixCache) {
            SetEnvironmentVariableW(L"KELVRA_NO_FUSE", L"1");
            SetEnvironmentVariableW(L"XDG_CACHE_HOME", Widen(cache).c_str());
        }
        ~Variables() {
            SetEnvironmentVariableW(L"KELVRA_NO_FUSE", nullptr);
            SetEnvironmentVariableW(L"XDG_CACHE_HOME", nullptr);
        }
    } noFuse(bridge::UnixPathOf(cache).value_or(""));
    ASSERT_FALSE(noFuse.cache.empty());
    Start(Tools::Real);
    Choose(1, image);
    f_->Source.JvXPButtonMount.Click();
    EXPECT_TRUE(s_->prompts.messages.empty());
    ASSERT_TRUE(f_->ImageMounted);
    EXPECT_EQ(Status(), "vrel.iso successfully mounted on drive " + Root(f_->MountDrive));
    EXPECT_TRUE(FileExists(cache + "kelvra\\unpacked")) << "unpacked, not mounted with FUSE";
}

// The source drive list holds what a mounted image or a disc can be: a removable or RAM
// drive at the mount letter must not pass for the image's drive.
TEST_F(SourceMountTest, TheSourceDriveListOffersFixedNetworkAndCdDrivesOnly) {
    Start(Tools::StandIns);
    struct Case {
        UINT type;
        bool listed;
    };
    const Case cases[] = {{DRIVE_CDROM, true},
                          {DRIVE_FIXED, true},
                          {DRIVE_REMOTE, true},
                          {DRIVE_REMOVABLE, false},
                          {DRIVE_RAMDISK, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        test::PrefixDrive drive(test::FreeDriveLetter('K'), c.type);
        ASSERT_TRUE(drive.Defined());
        ASSERT_EQ(GetDriveTypeW(Widen(drive.Root()).c_str()), c.type);
        ui::DriveCombo& list = f_->RemoveModules.JvDriveCombo1;
        list.Refresh();
        const std::vector<char> drives = list.Drives();
        EXPECT_EQ(std::count(drives.begin(), drives.end(), drive.Root()[0]), c.listed ? 1 : 0);
        EXPECT_EQ(list.SetDrive(drive.Root()[0]), c.listed);
    }
}

// Records whether the image was still mounted when the file dialog opened.
class DialogWatcher : public test::TestPrompter {
  public:
    std::function<bool()> mounted;
    std::vector<bool> mountedAtDialog;
    std::optional<std::string> ChooseFile(HWND owner, const ui::FileDialogRequest& r) override {
        mountedAtDialog.push_back(mounted());
        return TestPrompter::ChooseFile(owner, r);
    }
};

TEST_F(SourceMountTest, TheBrowseButtonUnmountsBeforeItsDialogOpens) {
    const std::string image = temp_.path() + "vrel.iso";
    ASSERT_TRUE(MakeImage(image, 5));
    Start(Tools::Real);
    const char drive = f_->MountDrive;
    Choose(1, image);
    f_->Source.JvXPButtonMount.Click();
    ASSERT_TRUE(DriveInUse(drive));

    DialogWatcher watcher; // answers the prompts from here on
    watcher.mounted = [&] { return DriveInUse(drive) || f_->ImageMounted; };
    f_->Source.JvFilenameEditISOFilename.BrowseButton().Click();
    EXPECT_EQ(watcher.mountedAtDialog, std::vector<bool>{false});
    ASSERT_EQ(watcher.fileRequests.size(), 1u);
    EXPECT_EQ(watcher.fileRequests[0].filter, "Vrel ISO Image files (*.iso)|*.iso");
    EXPECT_FALSE(watcher.fileRequests[0].save) << "the image must exist";
    EXPECT_EQ(ControlsOf(*f_), (Controls{true, false, true, true, true, false, false}));

    // Nothing mounted: the dialog opens without a tool being started.
    const int attempts = f_->MountAttempts;
    f_->Source.JvFilenameEditISOFilename.BrowseButton().Click();
    EXPECT_EQ(watcher.mountedAtDialog, (std::vector<bool>{false, false}));
    EXPECT_EQ(f_->MountAttempts, attempts);
    EXPECT_EQ(Status(), "Done...");
}

TEST_F(SourceMountTest, ClosingUnmountsOnTheNtFamilyOnly) {
    const std::string image = temp_.path() + "vrel.iso";
    ASSERT_TRUE(MakeImage(image, 5));
    for (bool nt : {true, false}) {
        SCOPED_TRACE(nt ? "NT family" : "Windows 98");
        Start(Tools::Real);
        const char drive = f_->MountDrive;
        f_->IsWinNT = nt;
        Choose(1, image);
        f_->Source.JvXPButtonMount.Click();
        ASSERT_TRUE(DriveInUse(drive));
        bool canClose = true;
        f_->FormCloseQuery(canClose);
        EXPECT_EQ(DriveInUse(drive), !nt);
        EXPECT_EQ(s_->kills.back(), "program");
        TearDown();
        EXPECT_FALSE(DriveInUse(drive));
    }
}

TEST_F(SourceMountTest, DaemonToolsPutsTheImageIntoItsOwnDriveAndNoUmountAll) {
    const std::string image = temp_.path() + kAwkwardFolder + "\\" + kAwkwardImage;
    ASSERT_TRUE(MakeImage(image, 5));
    Start(Tools::Real, kBridges + "Daemon.exe");
    ASSERT_TRUE(f_->Source.JvRadioGroupMode.ItemEnabled(2));
    // The tool's empty drive: a CD drive whose size cannot be read.
    char device = '\0';
    for (char l = 'D'; l <= 'Z' && !device; ++l)
        if (DriveInUse(l) && GetDriveTypeW(Widen(Root(l)).c_str()) == DRIVE_CDROM &&
            !GetDiskFreeSpaceExW(Widen(Root(l)).c_str(), nullptr, nullptr, nullptr))
            device = l;
    ASSERT_NE(device, '\0') << "no empty virtual drive";
    ASSERT_NE(device, f_->MountDrive);

    Choose(2, image);
    f_->Source.JvXPButtonMount.Click();
    EXPECT_TRUE(s_->prompts.messages.empty());
    EXPECT_TRUE(f_->ImageMounted);
    EXPECT_EQ(f_->SourceDrive, device);
    EXPECT_EQ(f_->RemoveModules.JvDriveCombo1.Drive(), device);
    EXPECT_TRUE(FileExists(Root(device) + "livecd.sgn"));
    EXPECT_FALSE(DriveInUse(f_->MountDrive)) << "the mount letter is not used";
    EXPECT_EQ(f_->DistroKind, 5);
    EXPECT_EQ(Status(), kAwkwardImage + " successfully mounted on drive " + Root(device));
    EXPECT_EQ(ControlsOf(*f_), (Controls{false, true, false, false, true, true, true}));

    f_->Source.JvXPButtonUMount.Click();
    EXPECT_FALSE(f_->ImageMounted);
    EXPECT_TRUE(DriveInUse(device)) << "the virtual drive stays, empty";
    EXPECT_FALSE(FileExists(Root(device) + "livecd.sgn"));
    EXPECT_EQ(ControlsOf(*f_), (Controls{true, false, false, true, true, false, false}));
}

TEST_F(SourceMountTest, DaemonToolsWithoutAVirtualDriveFails) {
    Start(Tools::NoInstaller, test::TestProgramFolder() + "kelvra_tool_log.exe");
    PrefixFile image(R"(C:\vrel.iso)");
    ASSERT_TRUE(image.Fresh());
    WriteIsoMark(R"(C:\vrel.iso)");
    Choose(2, R"(C:\vrel.iso)");
    f_->Source.JvXPButtonMount.Click();
    EXPECT_FALSE(f_->ImageMounted);
    EXPECT_EQ(ToolLog(kDaemonTools),
              (std::vector<std::string>{"-install", "-unmount 0", "-mount 0,C:\\vrel.iso"}));
    ASSERT_EQ(s_->prompts.messages.size(), 1u);
    EXPECT_EQ(s_->prompts.messages[0].text,
              "Couldn't mount the .ISO file.\r\n"
              "Please check the number of devices in the daemon tools program.");
    EXPECT_EQ(Status(), "Mounting ISO failed...");
}

} // namespace
} // namespace kelvra
