// The stick page and its image in-process: Create USB Stick stops before the format gate when
// the image is missing, no ISO image, cannot be mounted or holds no isolinux.cfg, or when a CD
// source has no tool to mount it; a run (or a format answered No) leaves the source mounted
// again; a close request during a run shows no verdict. Images are made at test time and
// mounted with the real FileDisk bridge; the stick is a removable drive of the prefix holding
// a marker file that must survive every stop.
#include "razoviv_startup_fixture.h"

#include "Bridge.h"
#include "common/ExecAndWait.h"
#include "razoviv/burn/BurnRules.h"
#include "razoviv/usb/FormatGate.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace kelvra {
namespace {

using razoviv::TMainForm;
using test::EnvironmentGuard;
using test::FileExists;
using test::PrefixDrive;
using test::PrefixFile;
using test::ProgramFolder;
using test::ReadBytes;
using test::StartedForm;
using test::TempFolder;
using test::WriteBytes;
using ui::WizardButton;

const std::string kBridges = bridge::DosPathOf(KELVRA_BRIDGE_DIR).value_or("") + "\\";
const std::string kSampleScript = KELVRA_SOURCE_DIR "/scripts/make-sample-image.sh";
constexpr const char* kFileDiskDriver = R"(C:\windows\system32\drivers\Filedisk.sys)";
constexpr const char* kDaemonTools = R"(C:\Program Files\D-Tools\Daemon.exe)";
constexpr const char* kMarker = "R:\\marker.txt";

// Kind 5 or 4 through the sample script; kind 0 an ISO image of one text file.
bool MakeImage(const std::string& windowsPath, int kind) {
    std::optional<std::string> unix = bridge::UnixPathOfArgument(windowsPath);
    if (!unix)
        return false;
    std::optional<int> status;
    if (kind == 0)
        status = bridge::RunUnixProgram(
            "/bin/sh", {"-c",
                        "t=$(mktemp -d) && echo hello >\"$t/readme.txt\" && "
                        "genisoimage -quiet -o \"$1\" \"$t\"; rc=$?; rm -rf \"$t\"; exit $rc",
                        "sh", *unix});
    else
        status = bridge::RunUnixProgram("/bin/bash", {kSampleScript, *unix, std::to_string(kind)});
    return status == 0 && FileExists(windowsPath);
}

// The wizard with the real FileDisk bridge (its driver in the prefix), a stick R: with a
// marker file, its workspace on W:, and images made in a scratch folder. Whatever FileDisk
// mounted is unmounted at the end.
struct StickWizard {
    // syslinux: a program to put beside the wizard as syslinux.exe; daemon: Daemon Tools (the
    // bridge) installed with its empty virtual drive.
    explicit StickWizard(const std::string& syslinux = {}, bool daemon = false)
        : workspace('W'), temp(workspace.Root() + "Temp"), tmpVar(L"TMP", temp),
          tempVar(L"TEMP", temp), stick('R', DRIVE_REMOVABLE), driver(kFileDiskDriver),
          folder({"isolinux.bin", "Mkisofs.exe", "cdrecord.exe", "syslinux.exe"}) {
        CreateDirectoryW(Widen(temp).c_str(), nullptr);
        if (daemon) {
            daemonTool = std::make_unique<PrefixFile>(kDaemonTools);
            daemonInstalled = daemonTool->Fresh() &&
                              CopyFileW(Widen(kBridges + "Daemon.exe").c_str(),
                                        Widen(kDaemonTools).c_str(), FALSE) &&
                              ExecAndWait(kDaemonTools, "-install", SW_HIDE, true, 60);
        }
        fileDisk = folder.Path() + "FileDisk.exe";
        copied =
            CopyFileW(Widen(kBridges + "FileDisk.exe").c_str(), Widen(fileDisk).c_str(), FALSE) &&
            CopyFileW(Widen(kBridges + "INSTDRVW.EXE").c_str(),
                      Widen(folder.Path() + "INSTDRVW.EXE").c_str(), FALSE) &&
            (syslinux.empty() || CopyFileW(Widen(syslinux).c_str(),
                                           Widen(folder.Path() + "syslinux.exe").c_str(), FALSE));
        if (stick.Defined())
            WriteBytes(kMarker, "keep me");
        s = std::make_unique<StartedForm>(folder);
    }
    ~StickWizard() {
        s.reset();
        ExecAndWait(fileDisk, "/umount", SW_HIDE, true, 60);
        if (daemonTool)
            ExecAndWait(kDaemonTools, "-uninstall", SW_HIDE, true, 60);
    }
    bool Ready() const {
        return workspace.Defined() && stick.Defined() && driver.Fresh() && copied &&
               (!daemonTool || daemonInstalled) && s->started;
    }
    TMainForm& f() { return *s->form; }
    test::TestPrompter& prompts() { return s->prompts; }
    std::string Image(const std::string& name) const { return images.path() + name; }

    // "Select source" with an image, mounted as the Mount button does.
    bool MountSource(const std::string& image) {
        f().Source.JvRadioGroupMode.SetItemIndex(1);
        f().Source.JvFilenameEditISOFilename.SetFileName(image);
        f().JvXPButtonMountClick();
        return f().ImageMounted && f().SourceMode == razoviv::smFileDisk &&
               FileExists(std::string(1, f().MountDrive) + ":\\isolinux.cfg");
    }
    // The stick page with the image to copy, as Next from the build page leaves it.
    void ToStickPage(const std::string& newImage) {
        f().Build.JvComboEditNewISOName.SetFileName(newImage);
        if (f().SourceMode == razoviv::smFileDisk)
            f().SourceDrive = f().MountDrive;
        ASSERT_TRUE(f().JvWizard1.SetActivePage(f().JvWizardInteriorPage7));
        f().JvWizard1.Next();
        ASSERT_EQ(f().JvWizard1.ActivePage(), &f().JvWizardInteriorPage9);
        ASSERT_TRUE(f().Usb.JvDriveComboUSB.SetDrive('R'));
        f().JvDriveComboUSBChange();
    }
    // What the source's drive holds: kind 5 trees have base\bin.mo, kind 4 trees base\bin.img.
    int MountedKind() { return KindAt(f().MountDrive); }
    int KindAt(char drive) {
        const std::string root = std::string(1, drive) + ":\\";
        return FileExists(root + "base\\bin.mo") ? 5 : FileExists(root + "base\\bin.img") ? 4 : 0;
    }

    PrefixDrive workspace;
    std::string temp;
    EnvironmentGuard tmpVar, tempVar;
    PrefixDrive stick;
    PrefixFile driver;
    ProgramFolder folder;
    TempFolder images;
    std::string fileDisk;
    bool copied = false;
    std::unique_ptr<PrefixFile> daemonTool;
    bool daemonInstalled = false;
    std::unique_ptr<StartedForm> s;
};

// A stop before the gate: one error message, no gate, nothing run, the stick as it was.
void ExpectStoppedBeforeTheGate(StickWizard& w, const std::string& message) {
    ASSERT_EQ(w.prompts().messages.size(), 1u);
    EXPECT_EQ(w.prompts().messages[0].text, message);
    EXPECT_TRUE(w.prompts().dialogs.empty()) << "the format gate was shown";
    EXPECT_FALSE(w.f().Usb.JvThreadCreateUSB.Running());
    EXPECT_EQ(ReadBytes(kMarker), "keep me");
    EXPECT_TRUE(w.f().JvWizardInteriorPage9.ButtonEnabled(WizardButton::Next));
    EXPECT_TRUE(w.f().Usb.JvBehaviorLabelUSBWarning.Visible());
}

TEST(UsbStickImage, NoImageOrNoIsoImageStopsBeforeTheMountAndTheGate) {
    StickWizard w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(MakeImage(w.Image("source.iso"), 5));
    ASSERT_TRUE(w.MountSource(w.Image("source.iso")));
    WriteBytes(w.Image("empty.iso"), "");
    std::string random(40000, '\0');
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251);
    WriteBytes(w.Image("random.iso"), random);
    struct Case {
        std::string image, message;
    } cases[] = {
        {"", "Please select a new ISO filename first!"},
        {w.Image("missing.iso"), razoviv::UnusableImageMessage(w.Image("missing.iso"), false)},
        {w.Image("empty.iso"), razoviv::UnusableImageMessage(w.Image("empty.iso"), true)},
        {w.Image("random.iso"), razoviv::UnusableImageMessage(w.Image("random.iso"), true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        w.ToStickPage(c.image);
        w.prompts().messages.clear();
        w.f().Usb.JvXPButtonCreateUSB.Click();
        ExpectStoppedBeforeTheGate(w, c.message);
        // The source was never touched.
        EXPECT_EQ(w.MountedKind(), 5);
        EXPECT_FALSE(FileExists(w.f().CreateUsbBatchFile));
    }
    EXPECT_EQ(razoviv::UnusableImageMessage("C:\\x.iso", false),
              "Couldn't find C:\\x.iso.\r\nPlease build the image first (Create ISO on the "
              "\"Create Kelvra\" page).");
}

TEST(UsbStickImage, AnImageWithoutIsolinuxCfgStopsBeforeTheGateAndTheSourceComesBack) {
    StickWizard w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(MakeImage(w.Image("source.iso"), 5));
    ASSERT_TRUE(MakeImage(w.Image("plain.iso"), 0));
    ASSERT_TRUE(w.MountSource(w.Image("source.iso")));
    w.ToStickPage(w.Image("plain.iso"));
    w.f().Usb.JvXPButtonCreateUSB.Click();
    const std::string config = std::string(1, w.f().MountDrive) + ":\\isolinux.cfg";
    ExpectStoppedBeforeTheGate(w, "Couldn't find " + config + " in " + w.Image("plain.iso") +
                                      ".\r\nThe stick can't boot without it. Nothing was "
                                      "written to the stick.");
    EXPECT_EQ(w.MountedKind(), 5) << "the source is mounted again";
    EXPECT_TRUE(w.f().ImageMounted);
    EXPECT_EQ(w.f().SourceDrive, w.f().MountDrive);
}

TEST(UsbStickImage, AMountThatFailsStopsBeforeTheGate) {
    StickWizard w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(MakeImage(w.Image("new.iso"), 4));
    // A FileDisk that mounts nothing.
    ASSERT_TRUE(CopyFileW(Widen(test::TestProgramFolder() + "kelvra_tool_log.exe").c_str(),
                          Widen(w.fileDisk).c_str(), FALSE));
    w.f().SourceMode = razoviv::smFileDisk;
    w.ToStickPage(w.Image("new.iso"));
    w.f().Usb.JvXPButtonCreateUSB.Click();
    ExpectStoppedBeforeTheGate(w, "Couldn't mount " + w.Image("new.iso") +
                                      ".\r\nNothing was written to the stick.");
}

TEST(UsbStickImage, ACdSourceWithoutAMountingToolIsRefusedBeforeTheGate) {
    StickWizard w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(MakeImage(w.Image("new.iso"), 5));
    ASSERT_TRUE(DeleteFileW(Widen(w.fileDisk).c_str()));
    ASSERT_FALSE(FileExists(w.f().DaemonToolsExe));
    w.f().SourceMode = razoviv::smCdRom;
    w.ToStickPage(w.Image("new.iso"));
    w.f().Usb.JvXPButtonCreateUSB.Click();
    ExpectStoppedBeforeTheGate(
        w, "Couldn't mount " + w.Image("new.iso") +
               ": with a CD as source the stick needs FileDisk or Daemon Tools to read the new "
               "image.\r\nPlease install one of them. Nothing was written to the stick.");
}

TEST(UsbStickImage, ACdSourceGetsTheNewImageThroughFileDiskAndTheDiscBack) {
    StickWizard w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(MakeImage(w.Image("new.iso"), 4));
    PrefixDrive disc(test::FreeDriveLetter('K'), DRIVE_CDROM);
    ASSERT_TRUE(disc.Defined());
    WriteBytes(disc.Root() + "isolinux.cfg", "kernel boot/vmlinuz\r\n");
    TMainForm& f = w.f();
    f.SourceMode = razoviv::smCdRom;
    f.Source.JvDriveComboCDROM.Refresh();
    ASSERT_TRUE(f.Source.JvDriveComboCDROM.SetDrive(disc.Root()[0]));
    w.ToStickPage(w.Image("new.iso"));
    f.SourceDrive = disc.Root()[0];
    w.prompts().dialogAnswers.push_back(IDCANCEL);
    f.Usb.JvXPButtonCreateUSB.Click();

    // The gate came, with the new image mounted for the batch file: its tree, not the disc's.
    EXPECT_EQ(w.prompts().dialogs, std::vector<std::string>{razoviv::kFormatDialogKind});
    EXPECT_TRUE(w.prompts().messages.empty());
    const std::string batch = ReadBytes(f.CreateUsbBatchFile).value_or("");
    EXPECT_NE(batch.find(std::string("\"") + f.MountDrive + ":\\*.*\""), std::string::npos)
        << batch;
    // Answered No: the image is gone again, the disc is the source.
    EXPECT_FALSE(test::DriveInUse(f.MountDrive));
    EXPECT_EQ(f.SourceDrive, disc.Root()[0]);
    EXPECT_EQ(f.SourceMode, razoviv::smCdRom);
    EXPECT_FALSE(f.ImageMounted);
    EXPECT_EQ(ReadBytes(kMarker), "keep me");
}

TEST(UsbStickImage, AfterTheRunTheSourceIsMountedAgain) {
    StickWizard w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(MakeImage(w.Image("source.iso"), 5));
    ASSERT_TRUE(MakeImage(w.Image("new.iso"), 4));
    ASSERT_TRUE(w.MountSource(w.Image("source.iso")));
    TMainForm& f = w.f();

    // Format answered No: the new image was mounted for the gate, the source is back.
    w.ToStickPage(w.Image("new.iso"));
    w.prompts().dialogAnswers.push_back(IDCANCEL);
    f.Usb.JvXPButtonCreateUSB.Click();
    EXPECT_EQ(w.prompts().dialogs, std::vector<std::string>{razoviv::kFormatDialogKind});
    EXPECT_NE(ReadBytes(f.CreateUsbBatchFile).value_or("").find("*.*"), std::string::npos);
    EXPECT_EQ(w.MountedKind(), 5);
    EXPECT_EQ(ReadBytes(kMarker), "keep me");

    // A run: the new image's tree goes to the stick; afterwards the source is mounted again.
    w.prompts().dialogAnswers.push_back(IDOK);
    f.Usb.JvXPButtonCreateUSB.Click();
    ASSERT_TRUE(test::PumpUntil([&] { return !w.prompts().messages.empty(); }, 60000));
    EXPECT_FALSE(f.Usb.JvThreadCreateUSB.Running());
    EXPECT_TRUE(FileExists("R:\\base\\bin.img")) << "the stick got the new image";
    EXPECT_FALSE(FileExists("R:\\base\\bin.mo"));
    EXPECT_EQ(w.MountedKind(), 5) << "the source is the source again";
    EXPECT_TRUE(f.ImageMounted);
    EXPECT_EQ(f.SourceDrive, f.MountDrive);
    EXPECT_EQ(f.RemoveModules.JvDriveCombo1.Drive(), f.MountDrive);
    // The next build reads the source's tree.
    EXPECT_EQ(f.TakeCreateIsoSnapshot().sourceDrive, f.MountDrive);
}

TEST(UsbStickImage, WithDaemonToolsTheNewImageGoesInAndTheSourceComesBack) {
    StickWizard w({}, true);
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(MakeImage(w.Image("source.iso"), 5));
    ASSERT_TRUE(MakeImage(w.Image("new.iso"), 4));
    TMainForm& f = w.f();
    f.Source.JvRadioGroupMode.SetItemIndex(2);
    ASSERT_EQ(f.SourceMode, razoviv::smDaemonTools);
    f.Source.JvFilenameEditISOFilename.SetFileName(w.Image("source.iso"));
    f.JvXPButtonMountClick();
    ASSERT_TRUE(f.ImageMounted);
    const char device = f.SourceDrive;
    ASSERT_EQ(w.KindAt(device), 5);

    w.ToStickPage(w.Image("new.iso"));
    w.prompts().dialogAnswers.push_back(IDCANCEL);
    f.Usb.JvXPButtonCreateUSB.Click();
    EXPECT_EQ(w.prompts().dialogs, std::vector<std::string>{razoviv::kFormatDialogKind});
    EXPECT_TRUE(w.prompts().messages.empty());
    const std::string batch = ReadBytes(f.CreateUsbBatchFile).value_or("");
    EXPECT_NE(batch.find(std::string("\"") + device + ":\\*.*\""), std::string::npos) << batch;
    EXPECT_EQ(w.KindAt(device), 5) << "the source is back in the tool's drive";
    EXPECT_EQ(f.SourceDrive, device);
    EXPECT_TRUE(f.ImageMounted);
    EXPECT_EQ(ReadBytes(kMarker), "keep me");
}

TEST(UsbStickImage, ACdSourceWithDaemonToolsOnlyGetsTheNewImageThroughIt) {
    StickWizard w({}, true);
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(DeleteFileW(Widen(w.fileDisk).c_str()));
    ASSERT_TRUE(MakeImage(w.Image("new.iso"), 4));
    PrefixDrive disc(test::FreeDriveLetter('K'), DRIVE_CDROM);
    ASSERT_TRUE(disc.Defined());
    TMainForm& f = w.f();
    f.SourceMode = razoviv::smCdRom;
    f.Source.JvDriveComboCDROM.Refresh();
    ASSERT_TRUE(f.Source.JvDriveComboCDROM.SetDrive(disc.Root()[0]));
    w.ToStickPage(w.Image("new.iso"));
    f.SourceDrive = disc.Root()[0];
    w.prompts().dialogAnswers.push_back(IDCANCEL);
    f.Usb.JvXPButtonCreateUSB.Click();
    EXPECT_EQ(w.prompts().dialogs, std::vector<std::string>{razoviv::kFormatDialogKind});
    EXPECT_TRUE(w.prompts().messages.empty());
    const std::string batch = ReadBytes(f.CreateUsbBatchFile).value_or("");
    const size_t at = batch.find(":\\*.*\"");
    ASSERT_NE(at, std::string::npos) << batch;
    const char device = batch[at - 1];
    EXPECT_NE(device, disc.Root()[0]);
    EXPECT_EQ(w.KindAt(device), 0) << "the new image is out of the tool's drive again";
    EXPECT_EQ(f.SourceDrive, disc.Root()[0]);
    EXPECT_FALSE(f.ImageMounted);
}

TEST(UsbStickImage, TheSourcesOwnImageThroughTheShortcutStaysMounted) {
    StickWizard w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(MakeImage(w.Image("source.iso"), 5));
    ASSERT_TRUE(w.MountSource(w.Image("source.iso")));
    TMainForm& f = w.f();
    ASSERT_TRUE(f.Usb.JvDriveComboUSB.SetDrive('R'));
    f.JvXPButtonISOToUSBClick();
    EXPECT_EQ(f.Build.JvComboEditNewISOName.FileName(), w.Image("source.iso"));
    w.prompts().dialogAnswers.push_back(IDCANCEL);
    f.Usb.JvXPButtonCreateUSB.Click();
    EXPECT_EQ(w.prompts().dialogs, std::vector<std::string>{razoviv::kFormatDialogKind});
    EXPECT_TRUE(w.prompts().messages.empty());
    EXPECT_EQ(w.MountedKind(), 5);
    EXPECT_TRUE(f.ImageMounted);
    EXPECT_FALSE(f.JvWizardInteriorPage9.ButtonEnabled(WizardButton::Back));
}

TEST(UsbStickImage, ACloseRequestDuringARunShowsNoVerdictAndLeavesNothingMounted) {
    for (bool cdSource : {false, true}) {
        SCOPED_TRACE(cdSource ? "CD source" : "image source");
        // syslinux.exe, the batch file's last tool, waits until it is let go.
        StickWizard w(test::TestProgramFolder() + "kelvra_cdrecord_probe.exe");
        ASSERT_TRUE(w.Ready());
        const std::string probe = w.folder.Path() + "syslinux.exe";
        WriteBytes(probe + ".hold", "1");
        ASSERT_TRUE(MakeImage(w.Image("source.iso"), 5));
        TMainForm& f = w.f();
        std::unique_ptr<PrefixDrive> disc;
        if (cdSource) {
            disc = std::make_unique<PrefixDrive>(test::FreeDriveLetter('K'), DRIVE_CDROM);
            ASSERT_TRUE(disc->Defined());
            f.SourceMode = razoviv::smCdRom;
            f.Source.JvDriveComboCDROM.Refresh();
            ASSERT_TRUE(f.Source.JvDriveComboCDROM.SetDrive(disc->Root()[0]));
        } else {
            ASSERT_TRUE(w.MountSource(w.Image("source.iso")));
        }
        w.ToStickPage(w.Image("source.iso"));
        w.prompts().dialogAnswers.push_back(IDOK);
        f.Usb.JvXPButtonCreateUSB.Click();
        ASSERT_TRUE(test::PumpUntil([&] { return FileExists(probe + ".calls"); }, 60000));
        ASSERT_TRUE(f.Usb.JvThreadCreateUSB.Running());
        ASSERT_TRUE(test::PumpUntil([&] { return f.Usb.JvTimerCreateUSB.Enabled(); }));
        ASSERT_TRUE(test::DriveInUse(f.MountDrive)) << "the image is mounted for the run";

        bool canClose = true;
        f.FormCloseQuery(canClose);
        EXPECT_TRUE(canClose);
        ASSERT_EQ(w.prompts().messages.size(), 1u);
        EXPECT_EQ(w.prompts().messages[0].text, "Close the Kelvra creator wizard?");
        EXPECT_FALSE(f.Usb.JvTimerCreateUSB.Enabled());
        EXPECT_EQ(w.s->kills, (std::vector<std::string>{"started processes", "program"}));
        EXPECT_FALSE(test::DriveInUse(f.MountDrive)) << "the closing wizard leaves no mount";
        // What the close request ends (recorded here): the tool stops, the run ends.
        WriteBytes(probe + ".go", "1");
        ASSERT_TRUE(test::PumpUntil([&] { return !f.Usb.JvThreadCreateUSB.Running(); }, 60000));
        test::PumpUntil([] { return false; }, 300);
        EXPECT_EQ(w.prompts().messages.size(), 1u) << "a verdict would hold the closing program";
        MSG msg;
        PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
}

TEST(UsbStickImage, FormatAnsweredNoPutsThePageBack) {
    StickWizard w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(MakeImage(w.Image("source.iso"), 5));
    ASSERT_TRUE(w.MountSource(w.Image("source.iso")));
    TMainForm& f = w.f();
    WriteBytes(f.CreateUsbLogFile, "an old log");
    w.ToStickPage(w.Image("source.iso"));
    w.prompts().dialogAnswers.push_back(IDCANCEL);
    f.Usb.JvXPButtonCreateUSB.Click();

    EXPECT_EQ(w.prompts().dialogs, std::vector<std::string>{razoviv::kFormatDialogKind});
    EXPECT_TRUE(w.prompts().messages.empty());
    // Prepared before the gate: the batch file, and a log emptied for the run.
    EXPECT_TRUE(FileExists(f.CreateUsbBatchFile));
    EXPECT_EQ(ReadBytes(f.CreateUsbLogFile).value_or("missing"), "");
    // Back as before the press; nothing ran, nothing was written to the stick.
    EXPECT_TRUE(f.JvWizardInteriorPage9.ButtonEnabled(WizardButton::Next));
    EXPECT_TRUE(f.JvWizardInteriorPage9.ButtonEnabled(WizardButton::Back));
    EXPECT_TRUE(f.Usb.JvBehaviorLabelUSBWarning.Visible());
    EXPECT_FALSE(f.Usb.JvThreadCreateUSB.Running());
    EXPECT_EQ(ReadBytes(kMarker), "keep me");

    // After the shortcut, Back stays locked.
    f.JvXPButtonISOToUSBClick();
    w.prompts().dialogAnswers.push_back(IDCANCEL);
    f.Usb.JvXPButtonCreateUSB.Click();
    EXPECT_TRUE(f.JvWizardInteriorPage9.ButtonEnabled(WizardButton::Next));
    EXPECT_FALSE(f.JvWizardInteriorPage9.ButtonEnabled(WizardButton::Back));
}

TEST(UsbStickImage, FormatAnsweredYesRunsTheBatchAndJudgesTheStick) {
    StickWizard w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(MakeImage(w.Image("source.iso"), 5));
    ASSERT_TRUE(w.MountSource(w.Image("source.iso")));
    TMainForm& f = w.f();
    // The program folder's syslinux.exe is no program, so the stick never becomes bootable and
    // the run must be called a failure.
    w.ToStickPage(w.Image("source.iso"));
    w.prompts().dialogAnswers.push_back(IDOK);
    f.Usb.JvXPButtonCreateUSB.Click();

    EXPECT_EQ(w.prompts().dialogs, std::vector<std::string>{razoviv::kFormatDialogKind});
    EXPECT_FALSE(f.Usb.JvBehaviorLabelUSBWarning.Visible());
    EXPECT_FALSE(f.JvWizardInteriorPage9.ButtonEnabled(WizardButton::Next));
    EXPECT_FALSE(f.JvWizardInteriorPage9.ButtonEnabled(WizardButton::Back));
    ASSERT_TRUE(test::PumpUntil([&] { return !w.prompts().messages.empty(); }, 60000));

    const test::AskedMessage& m = w.prompts().messages[0];
    EXPECT_EQ(m.text,
              "Couldn't create stick R:\\.\n\rPlease check the CreateUSB.log file for details");
    EXPECT_EQ(m.flags & MB_ICONMASK, UINT(MB_ICONERROR));
    std::string log = ReadBytes(f.CreateUsbLogFile).value_or("");
    EXPECT_NE(log.find("Kelvra status: syslinux.exe FAILED"), std::string::npos) << log;
    // xcopy did its part: the tree is on the stick, and the boot folder's files at its root.
    EXPECT_EQ(ReadBytes("R:\\boot\\vmlinuz"),
              ReadBytes(std::string(1, f.MountDrive) + ":\\boot\\vmlinuz"));
    EXPECT_TRUE(FileExists("R:\\vmlinuz"));
    EXPECT_FALSE(FileExists("R:\\isolinux.cfg"));
    // The view holds the whole log, with the view's own line breaks.
    std::string crlf;
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i] == '\n' && (i == 0 || log[i - 1] != '\r'))
            crlf += '\r';
        crlf += log[i];
    }
    EXPECT_EQ(f.Usb.MemoCreateUSB.LogText(), crlf);
    EXPECT_FALSE(f.Usb.JvBehaviorLabelUSBWarning.Visible());
    EXPECT_TRUE(f.JvWizardInteriorPage9.ButtonEnabled(WizardButton::Next));
    EXPECT_TRUE(f.JvWizardInteriorPage9.ButtonEnabled(WizardButton::Back));
    EXPECT_TRUE(f.Usb.JvXPButtonCreateUSB.Enabled());
    EXPECT_FALSE(f.Usb.JvTimerCreateUSB.Enabled());
}

// Ticks the timer again while a tick's message is shown, as the real timer does during a
// message box's modal loop.
struct TickingPrompter : test::TestPrompter {
    std::function<void()> during;
    int Message(HWND owner, const std::string& text, const std::string& caption,
                UINT flags) override {
        int answer = TestPrompter::Message(owner, text, caption, flags);
        if (auto tick = std::exchange(during, nullptr))
            tick();
        return answer;
    }
};

TEST(UsbStickImage, ATickWhoseLogIsGoneReportsOnceWithoutStackingOnBothPages) {
    StickWizard w;
    ASSERT_TRUE(w.Ready());
    TMainForm& f = w.f();
    for (bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "stick" : "burn");
        TickingPrompter ticking;
        std::string& log = usb ? f.CreateUsbLogFile : f.BurnIsoLogFile;
        ui::LogView& view = usb ? f.Usb.MemoCreateUSB : f.Burn.MemoBurnISO;
        auto tick = [&] { usb ? f.JvTimerCreateUSBTimer() : f.JvTimerBurnISOTimer(); };
        f.ShowLogFile(log, view, razoviv::lmOpen);
        const std::string kept = log;
        log = w.temp + "\\gone\\run.log";
        ticking.during = tick;
        tick(); // an exception out of a timer would end the program
        ASSERT_EQ(ticking.messages.size(), 1u);
        EXPECT_EQ(ticking.messages[0].text, "Fatal Error: Cannot open " + log + " (binary)");
        tick(); // said once for the run: the next ticks do not ask again
        EXPECT_EQ(ticking.messages.size(), 1u);
        f.ShowLogFile(log, view, razoviv::lmClose);
        log = kept;
    }
}

} // namespace
} // namespace kelvra
