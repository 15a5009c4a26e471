// The burn page in-process: the bus scan into the recorder list (a scan that hangs, one that
// leaves no log, recorders found twice), the "Burn this ISO" shortcut, BurnISO.bat as the form
// writes it, and a burn run through its states to the verdict. cdrecord.exe is a probe that
// files beside it steer (probes/kelvra_cdrecord_probe.cpp).
#include "razoviv_startup_fixture.h"

#include "common/Handle.h"
#include "razoviv/burn/BurnRules.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvra {
namespace {

using razoviv::TMainForm;
using test::EnvironmentGuard;
using test::PrefixDrive;
using test::ProgramFolder;
using test::ReadBytes;
using test::StartedForm;
using test::WriteBytes;
using ui::WizardButton;

// Bus scan output with two removable CD-ROM recorders at 0,0,0 and 0,1,0 and a disk at 0,2,0. Each
// line is tab-indented and ends in CRLF, which the log comparison below depends on.
constexpr const char* kTwoRecorders =
    "scsibus0:\r\n"
    "\t0,0,0\t  0) 'PLEXTOR ' 'DVDR   PX-716A  ' '1.07' Removable CD-ROM\r\n"
    "\t0,1,0\t  1) 'HL-DT-ST' 'DVD-RW GSA-4163B' 'A105' Removable CD-ROM\r\n"
    "\t0,2,0\t  2) 'ATA     ' 'ST380011A       ' '3.06' Disk\r\n";

// A drive of the test's own holding the temporary folder (so the workspace is K:\KelvraTemp),
// a program folder with the required files and the cdrecord probe, and the started form.
struct BurnFixture {
    // Members are built in declaration order, which this list follows. The drive and its Temp
    // folder exist and TMP and TEMP point there before the program folder is laid out. The probe
    // is copied in as cdrecord.exe next, and the form starts last, so it sees both the redirected
    // temporary folder and the probe. A failed copy only clears probeCopied, and Ready() then
    // reports the fixture unusable.
    BurnFixture()
        : drive('K'), temp(MakeTemp(drive)), tmpVar(L"TMP", temp), tempVar(L"TEMP", temp),
          folder({"isolinux.bin", "Mkisofs.exe"}), cdrecord(folder.Path() + "cdrecord.exe"),
          probeCopied(
              CopyFileW(Widen(test::TestProgramFolder() + "kelvra_cdrecord_probe.exe").c_str(),
                        Widen(cdrecord).c_str(), FALSE) != FALSE),
          s(folder) {
        // An image source: the burn runs the program folder's cdrecord.
        if (s.started)
            s.form->SourceMode = razoviv::smFileDisk;
    }
    // The body runs before any member is destroyed, so a probe still running is ended while the
    // form, the program folder and the drive still exist.
    ~BurnFixture() { EndProbe(); }

    // Creates the Temp folder under the drive's root. A failure, such as the folder already
    // existing, is ignored and the path is returned anyway.
    static std::string MakeTemp(const PrefixDrive& d) {
        std::string t = d.Root() + "Temp";
        CreateDirectoryW(Widen(t).c_str(), nullptr);
        return t;
    }
    // Every test asserts this before touching the form: the drive must be defined, the probe
    // copied and the form started.
    bool Ready() const { return drive.Defined() && probeCopied && s.started; }
    TMainForm& form() { return *s.form; }
    razoviv::BurnPage& burn() { return s.form->Burn; }
    // Writes a steering file beside the probe, named after it with the suffix appended, for
    // example cdrecord.exe.scan for what a scan prints. The default content "1" serves the
    // switches such as .hang, .hold and .go, which the tests write without a value.
    void Steer(const std::string& suffix, const std::string& content = "1") {
        WriteBytes(cdrecord + suffix, content);
    }
    // The probe's record of the command lines it was run with. An absent record reads as an empty
    // string, so a test can check both that no call happened and that a given option was passed.
    std::string Calls() { return ReadBytes(cdrecord + ".calls").value_or(""); }
    // Ends a probe left running (a scan past its limit, a held burn).
    void EndProbe() {
        // The probe leaves its process id in the .pid file; with no such file there is nothing to
        // end.
        std::string pid = ReadBytes(cdrecord + ".pid").value_or("");
        if (pid.empty())
            return;
        Handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, std::stoul(pid)));
        // A zero wait only tests whether the process is still running; one that already exited is
        // left alone.
        if (process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(process.get(), 1);
            // Waits up to ten seconds for the process to be gone before the fixture's members are
            // torn down.
            WaitForSingleObject(process.get(), 10000);
        }
    }
    // The eight controls the form enables or disables together around a scan, in a fixed order
    // matched by kAllEnabled and kAllDisabled.
    std::vector<bool> RecorderControlsEnabled() {
        razoviv::BurnPage& b = burn();
        return {b.JvComboBoxDevice.Enabled(),     b.JvXPButtonBurn.Enabled(),
                b.JvRadioGroupBurnFree.Enabled(), b.JvRadioGroupOverburn.Enabled(),
                b.JvGroupBoxCDRWErase.Enabled(),  b.JvComboBoxSpeed.Enabled(),
                b.JvCheckBoxErase.Enabled(),      b.MemoBurnISO.Enabled()};
    }

    // The test's own drive letter, K in this fixture; the Temp folder and the test ISO images live
    // on it.
    PrefixDrive drive;
    std::string temp;
    // Both temporary-folder variables are redirected to the drive's Temp folder for the fixture's
    // lifetime.
    EnvironmentGuard tmpVar, tempVar;
    // Holds the two files the form requires; cdrecord.exe is copied into it separately.
    ProgramFolder folder;
    // Full path of the probe copy inside the program folder, and the stem of every steering and
    // record file.
    std::string cdrecord;
    bool probeCopied;
    // Declared last, so it is constructed after everything it depends on and destroyed first.
    StartedForm s;
};

// One entry per control returned by RecorderControlsEnabled.
const std::vector<bool> kAllEnabled(8, true), kAllDisabled(8, false);

// Enough of an ISO image for the check before a burn: the primary volume descriptor's mark.
void WriteIsoImage(const std::string& path) {
    // In an ISO 9660 image, sector 16 starts at 16 × 2048 = 32768. Its first byte is the
    // descriptor type, left zero here, and the identifier CD001 follows at 32769. The file is
    // 34817 bytes long in all.
    WriteBytes(path, std::string(32769, '\0') + "CD001" + std::string(2043, '\0'));
}

// The recorders are listed in reverse of the scan's order and the rewriting recorder at 0,1,0 is
// selected. Lines that do not end in Removable CD-ROM, such as the disk at 0,2,0 and the bus
// header, give no entry.
TEST(RazovivBurnScan, RecordersFoundAreListedLaterFirstWithTheRwOneSelected) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    f.Steer(".scan", kTwoRecorders);
    // The controls start disabled so the test sees the scan enable them.
    f.form().EnableRecorderControls(false);

    EXPECT_TRUE(f.form().FillRecorderList());
    // The scan batch deletes the previous log before running the probe with -scanbus, redirected
    // into ScanBus.log in the working folder.
    EXPECT_EQ(ReadBytes(f.form().ScanBusBatchFile),
              "@ECHO OFF\r\nDel Scanbus.log\r\n\"" + f.folder.Path() +
                  "cdrecord.exe\" -scanbus > ScanBus.log\r\n");
    EXPECT_NE(f.Calls().find("-scanbus"), std::string::npos);
    // Each entry is the id, a space, the vendor field, a space and the product field, with their
    // quotes dropped and their padding kept. That is why the second entry ends in two spaces.
    EXPECT_EQ(f.burn().JvComboBoxDevice.Items(),
              (std::vector<std::string>{"0,1,0 HL-DT-ST DVD-RW GSA-4163B",
                                        "0,0,0 PLEXTOR  DVDR   PX-716A  "}));
    EXPECT_EQ(f.burn().JvComboBoxDevice.Text(), "0,1,0 HL-DT-ST DVD-RW GSA-4163B");
    EXPECT_EQ(f.RecorderControlsEnabled(), kAllEnabled);
    // The log view gets only the device lines. Each loses its leading tab, and the tab after the
    // id becomes four spaces, giving six spaces before "0)".
    EXPECT_EQ(f.burn().MemoEx1.LogText(),
              "0,0,0      0) 'PLEXTOR ' 'DVDR   PX-716A  ' '1.07' Removable CD-ROM\r\n"
              "0,1,0      1) 'HL-DT-ST' 'DVD-RW GSA-4163B' 'A105' Removable CD-ROM\r\n");
    EXPECT_FALSE(f.burn().MemoEx1.Visible());

    // A second scan adds the same recorders again; the first RW entry stays selected.
    EXPECT_TRUE(f.form().FillRecorderList());
    // Nothing clears the list between scans: two entries plus the same two again make four, and
    // index 0 is the RW entry from the first scan.
    EXPECT_EQ(f.burn().JvComboBoxDevice.Count(), 4);
    EXPECT_EQ(f.burn().JvComboBoxDevice.ItemIndex(), 0);

    // A scan that finds no recorder (a disk only) enables the controls and answers false;
    // the list keeps what earlier scans found.
    f.Steer(".scan", "\t0,2,0\t  2) 'ATA     ' 'ST380011A       ' '3.06' Disk\r\n");
    f.form().EnableRecorderControls(false);
    // The controls come back enabled even though the answer is false.
    EXPECT_FALSE(f.form().FillRecorderList());
    EXPECT_EQ(f.RecorderControlsEnabled(), kAllEnabled);
    EXPECT_EQ(f.burn().JvComboBoxDevice.Count(), 4);
}

TEST(RazovivBurnScan, AScanStillRunningAtTheLimitDisablesTheRecorderControls) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    f.Steer(".scan", kTwoRecorders);
    // The hang switch keeps the probe from exiting, so the scan is still running when the
    // one-second limit passes.
    f.Steer(".hang");
    f.form().ScanBusTimeLimit = 1; // the limit itself is 30 s; its handling is the same
    f.form().EnableRecorderControls(true);

    // Past the limit the scan counts as failed without any log being read: the list stays empty,
    // the controls are disabled and the status reads Failed.
    EXPECT_FALSE(f.form().FillRecorderList());
    EXPECT_EQ(f.RecorderControlsEnabled(), kAllDisabled);
    EXPECT_EQ(f.form().JvStatusBar1.SimpleText(), "Failed.");
    EXPECT_EQ(f.burn().JvComboBoxDevice.Count(), 0);
    // The scan is left running.
    std::string pid = ReadBytes(f.cdrecord + ".pid").value_or("");
    ASSERT_FALSE(pid.empty());
    // The destructor's EndProbe ends this process after the checks.
    Handle process(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(pid)));
    EXPECT_EQ(WaitForSingleObject(process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(RazovivBurnScan, AScanThatLeavesNoLogChangesNothing) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    f.Steer(".scan", kTwoRecorders);
    // The probe is told to remove ScanBus.log, so the scan runs but leaves nothing to read.
    f.Steer(".unlink", "ScanBus.log");
    f.form().EnableRecorderControls(false);
    // A known status text set beforehand shows that the form writes none of its own in this case.
    f.form().JvStatusBar1.SetSimpleText("Try to get CD recorder info.. ");

    EXPECT_FALSE(f.form().FillRecorderList());
    // Guards the premise: if the log survived, the rest would check a different case.
    ASSERT_FALSE(test::FileExists(f.form().ScanBusLogFile)) << "the probe could not remove it";
    EXPECT_EQ(f.RecorderControlsEnabled(), kAllDisabled);
    EXPECT_EQ(f.form().JvStatusBar1.SimpleText(), "Try to get CD recorder info.. ");
    EXPECT_EQ(f.burn().JvComboBoxDevice.Count(), 0);
}

TEST(RazovivBurnShortcut, NoRecorderStaysOnTheSourcePage) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    // A scan that prints only the bus header finds no recorder.
    f.Steer(".scan", "scsibus0:\r\n");
    ASSERT_TRUE(f.form().JvWizard1.SetActivePage(f.form().JvWizardInteriorPage2));

    f.form().JvXPButtonBurnThisISOClick();
    ASSERT_EQ(f.s.prompts.messages.size(), 1u);
    EXPECT_EQ(f.s.prompts.messages[0].text,
              "Couldn't find a CD\\DVD recorder.\r\n"
              "Hint: Sorry but you need to have administrator rights to burn a CD");
    EXPECT_EQ(f.s.prompts.messages[0].caption, "Kelvra creator");
    EXPECT_EQ(f.s.prompts.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(f.form().JvStatusBar1.SimpleText(), "Failed.");
    // The wizard stays on Select source.
    EXPECT_EQ(f.form().JvWizard1.ActivePage(), &f.form().JvWizardInteriorPage2);
}

TEST(RazovivBurnShortcut, AScanBatchThatCannotBeWrittenIsReportedAndStaysOnTheSourcePage) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    f.Steer(".scan", kTwoRecorders);
    ASSERT_TRUE(f.form().JvWizard1.SetActivePage(f.form().JvWizardInteriorPage2));
    // The batch path points into a folder that does not exist, so writing it fails before any
    // scan.
    f.form().ScanBusBatchFile = f.form().WorkDir + R"(\missing\ScanBus.bat)";

    f.form().JvXPButtonBurnThisISOClick();
    ASSERT_EQ(f.s.prompts.messages.size(), 1u);
    EXPECT_NE(f.s.prompts.messages[0].text.find("ScanBus.bat"), std::string::npos);
    EXPECT_EQ(f.s.prompts.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(f.form().JvStatusBar1.SimpleText(), "Failed.");
    EXPECT_EQ(f.form().JvWizard1.ActivePage(), &f.form().JvWizardInteriorPage2);
    // No probe call is recorded: the scan never ran.
    EXPECT_EQ(f.Calls(), "");
}

TEST(RazovivBurnShortcut, RecordersFoundGoStraightToTheBurnPageWithTheSourceImage) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    f.Steer(".scan", kTwoRecorders);
    ASSERT_TRUE(f.form().JvWizard1.SetActivePage(f.form().JvWizardInteriorPage2));
    // A path with a space shows the name is taken over unchanged.
    f.form().Source.JvFilenameEditISOFilename.SetFileName(R"(K:\Images\vrel 5.iso)");
    // The chosen mount letter becomes the source drive when the shortcut jumps ahead.
    f.form().MountDrive = 'M';

    f.form().JvXPButtonBurnThisISOClick();
    EXPECT_TRUE(f.s.prompts.messages.empty());
    EXPECT_EQ(f.form().JvStatusBar1.SimpleText(), "Done.");
    EXPECT_EQ(f.form().SourceDrive, 'M');
    EXPECT_EQ(f.form().JvWizard1.ActivePage(), &f.form().JvWizardInteriorPage7);
    EXPECT_EQ(f.burn().JvEditISOToBurn.Text(), R"(K:\Images\vrel 5.iso)");
    // Back is greyed on the burn page reached this way.
    EXPECT_FALSE(f.form().JvWizardInteriorPage7.ButtonEnabled(WizardButton::Back));
}

TEST(RazovivBurnBatch, TheFormsSettingsReachBurnIsoBat) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    f.Steer(".scan", kTwoRecorders);
    ASSERT_TRUE(f.form().FillRecorderList());
    razoviv::BurnPage& b = f.burn();
    // The ampersand and percent sign test the batch quoting. Inside double quotes cmd does not
    // split a command at &, and a percent sign in a batch file must be doubled, so 100% is written
    // as 100%%.
    b.JvEditISOToBurn.SetText(R"(K:\A&B 100%\new.iso)");
    const std::string c = "\"" + f.folder.Path() + "cdrecord.exe\"";

    // Writes the batch directly, without starting a burn.
    f.form().WriteBurnIsoBatch(f.form().BurnIsoBatchFile);
    std::string plain = ReadBytes(f.form().BurnIsoBatchFile).value_or("");
    // After the scan the recorder at 0,1,0 is selected. With erase, burnfree and overburn off, the
    // burn line carries none of their options and redirects with a single > so it starts a new
    // log.
    EXPECT_NE(plain.find("\r\n" + c +
                         R"( -v -data -dao dev=0,1,0 "K:\A&B 100%%\new.iso" > BurnISO.log)" +
                         "\r\n"),
              std::string::npos)
        << plain.substr(plain.find("Burn our ISO"));
    EXPECT_EQ(plain.find("-blank"), std::string::npos);

    // Every speed writes the same file.
    for (int speed = 0; speed < b.JvComboBoxSpeed.Count(); ++speed) {
        b.JvComboBoxSpeed.SetItemIndex(speed);
        f.form().WriteBurnIsoBatch(f.form().BurnIsoBatchFile);
        EXPECT_EQ(ReadBytes(f.form().BurnIsoBatchFile), plain) << b.JvComboBoxSpeed.Item(speed);
    }

    b.JvCheckBoxErase.SetChecked(true);
    b.JvRadioGroupBurnFree.SetItemIndex(1);
    b.JvRadioGroupOverburn.SetItemIndex(1);
    b.JvComboBoxDevice.SetItemIndex(1);
    f.form().WriteBurnIsoBatch(f.form().BurnIsoBatchFile);
    std::string all = ReadBytes(f.form().BurnIsoBatchFile).value_or("");
    // Erase runs first with -blank=fast and starts the log with >, and the burn line after it
    // appends with >>, so both outputs end up in BurnISO.log. Index 1 of the device list is the
    // recorder at 0,0,0, and index 1 of each radio group adds driveropts=burnfree and -overburn.
    EXPECT_NE(all.find("\r\nECHO Erase the CD-RW first\r\n" + c +
                       " dev=0,0,0 -blank=fast > BurnISO.log\r\n"),
              std::string::npos)
        << all;
    EXPECT_NE(
        all.find(
            "\r\n" + c +
            R"( -v -data -dao dev=0,0,0 driveropts=burnfree -overburn "K:\A&B 100%%\new.iso" >> BurnISO.log)"),
        std::string::npos)
        << all;
}

TEST(RazovivBurnBatch, ACdSourceBurnsWithTheWorkspacesCopyOfCdrecord) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    // An out-of-date file in the workspace shows that writing the batch overwrites it.
    const std::string copy = f.form().WorkDir + "\\cdrecord.exe";
    WriteBytes(copy, "an older copy");
    f.form().SourceMode = razoviv::smCdRom;
    f.burn().JvEditISOToBurn.SetText(R"(K:\new.iso)");

    f.form().WriteBurnIsoBatch(f.form().BurnIsoBatchFile);
    // The workspace copy now holds the program folder's probe.
    EXPECT_EQ(ReadBytes(copy), ReadBytes(f.cdrecord));
    std::string batch = ReadBytes(f.form().BurnIsoBatchFile).value_or("");
    // With a CD as the source the batch calls cdrecord from the workspace, K:\KelvraTemp, not from
    // the program folder.
    EXPECT_NE(batch.find("\r\n\"K:\\KelvraTemp\\cdrecord.exe\" -v -data -dao dev="),
              std::string::npos)
        << batch;
    // The workspace copy is removed by hand; the fixture does not delete it.
    DeleteFileW(Widen(copy).c_str());
}

// A burn from the press of Burn ISO to the verdict.
struct BurnRun {
    // Holds a reference, so the fixture must outlive the run.
    explicit BurnRun(BurnFixture& fixture) : f(fixture) {}
    // output: what cdrecord prints while it burns.
    void Start(const std::string& output = {}) {
        // A first scan with two recorders fills the device list, so the burn has a device.
        f.Steer(".scan", kTwoRecorders);
        ASSERT_TRUE(f.form().FillRecorderList());
        ASSERT_TRUE(f.form().JvWizard1.SetActivePage(f.form().JvWizardInteriorPage7));
        // The image carries the volume descriptor mark, so the check before the burn passes.
        WriteIsoImage(R"(K:\new.iso)");
        f.burn().JvEditISOToBurn.SetText(R"(K:\new.iso)");
        // The same .scan file now sets what the probe prints during the burn, replacing the
        // recorder list.
        f.Steer(".scan", output);
        f.burn().JvXPButtonBurn.Click();
    }
    bool WaitForVerdict() {
        // Both conditions are needed: the verdict box can appear before the burn thread has
        // stopped.
        return test::PumpUntil(
            [&] { return !f.s.prompts.messages.empty() && !f.burn().JvThreadBurnISO.Running(); });
    }
    BurnFixture& f;
};

TEST(RazovivBurnRun, PageStatesFromReadyThroughBurningToDone) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    razoviv::BurnPage& b = f.burn();
    ui::WizardPage& page = f.form().JvWizardInteriorPage7;
    // The hold switch keeps the burn's probe running until .go appears, so the page can be checked
    // mid-burn.
    f.Steer(".hold");
    BurnRun run(f);
    run.Start();

    // Burning: Burn ISO, Back and Next disabled, the log followed.
    ASSERT_TRUE(test::PumpUntil([&] { return f.Calls().find("-data") != std::string::npos; }));
    ASSERT_TRUE(test::PumpUntil([&] { return b.JvTimerBurnISO.Enabled(); }));
    EXPECT_EQ(f.form().JvStatusBar1.SimpleText(), "Burning your CD.. ");
    EXPECT_FALSE(b.JvXPButtonBurn.Enabled());
    EXPECT_FALSE(page.ButtonEnabled(WizardButton::Back));
    EXPECT_FALSE(page.ButtonEnabled(WizardButton::Next));
    EXPECT_TRUE(b.JvThreadBurnISO.Running());
    // A second start is refused while the burn runs, and a second press leaves the batch
    // file of the running burn alone.
    EXPECT_FALSE(b.JvThreadBurnISO.Start());
    const std::optional<std::string> batch = ReadBytes(f.form().BurnIsoBatchFile);
    // Ticking erase would add a -blank line if the batch were written again; the unchanged file
    // shows the press rewrote nothing.
    b.JvCheckBoxErase.SetChecked(true);
    f.form().JvXPButtonBurnClick();
    EXPECT_EQ(ReadBytes(f.form().BurnIsoBatchFile), batch);
    b.JvCheckBoxErase.SetChecked(false);

    // Releases the held probe so the burn can finish.
    f.Steer(".go");
    ASSERT_TRUE(run.WaitForVerdict());
    ASSERT_EQ(f.s.prompts.messages.size(), 1u);
    // The check is on by default; this program folder has no reader for it.
    EXPECT_EQ(f.s.prompts.messages[0].text,
              "K:\\new.iso successfully burned...\r\nThe disc was not verified: readcd.exe was "
              "not found beside the program.");
    EXPECT_EQ(f.s.prompts.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(b.JvTimerBurnISO.Enabled());
    EXPECT_TRUE(b.JvXPButtonBurn.Enabled());
    EXPECT_TRUE(page.ButtonEnabled(WizardButton::Back));
    EXPECT_TRUE(page.ButtonEnabled(WizardButton::Next));
    EXPECT_EQ(f.form().JvStatusBar1.SimpleText(), "Done. ");
    // The view ends holding the whole log.
    std::string log = ReadBytes(f.form().BurnIsoLogFile).value_or("");
    // After the verdict the log view matches the log file byte for byte.
    EXPECT_EQ(b.MemoBurnISO.LogText(), log);
    EXPECT_NE(log.find("Kelvra status: cdrecord.exe OK"), std::string::npos);
}

TEST(RazovivBurnRun, VerdictFollowsTheStatusesNotTheLogSize) {
    struct Case {
        const char* name;
        std::string output; // what cdrecord prints
        std::string status;
        bool erase;
        bool success;
    } cases[] = {
        {"a terse good burn", "Fixating...\r\n", "0", false, true},
        {"a long failing burn", std::string(6000, 'e') + "\r\n", "255", false, false},
        {"erase and burn good", "ok\r\n", "0", true, true},
        {"erase and burn failing", "no\r\n", "1", true, false},
    };
    // Each case gets a fresh fixture. The 6000-byte failing output against the terse good one
    // shows that the log's length plays no part in the verdict.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BurnFixture f;
        ASSERT_TRUE(f.Ready());
        BurnRun run(f);
        f.burn().JvCheckBoxErase.SetChecked(c.erase);
        // With verify unchecked, the success text carries no note about verification.
        f.burn().verify.SetChecked(false);
        // The status the probe is steered to report: 0 gives success, while 1 and 255 give
        // failure.
        f.Steer(".status", c.status);
        run.Start(c.output);
        ASSERT_TRUE(run.WaitForVerdict());
        ASSERT_EQ(f.s.prompts.messages.size(), 1u);
        const std::string expected =
            c.success
                ? R"(K:\new.iso successfully burned...)"
                : "Couldn't burn K:\\new.iso.\n\rPlease check the BurnISO.log file for details";
        EXPECT_EQ(f.s.prompts.messages[0].text, expected)
            << ReadBytes(f.form().BurnIsoLogFile).value_or("<no log>");
        EXPECT_EQ(f.s.prompts.messages[0].flags & MB_ICONMASK,
                  static_cast<UINT>(c.success ? MB_ICONINFORMATION : MB_ICONERROR));
    }
}

TEST(RazovivBurnRun, AMissingLogIsAFailureAndThePageIsUsableAgain) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    BurnRun run(f);
    run.Start();
    ASSERT_TRUE(run.WaitForVerdict());
    // The first run's verdict is cleared, so only the one from the direct call below is counted.
    f.s.prompts.messages.clear();
    // The batch file writes the log itself to the end; here it went missing after the run.
    ASSERT_TRUE(DeleteFileW(Widen(f.form().BurnIsoLogFile).c_str()));
    // Back and Next are greyed by hand, as during a burn, to show that the finish handler enables
    // them again.
    f.form().JvWizardInteriorPage7.SetButtonEnabled(WizardButton::Back, false);
    f.form().JvWizardInteriorPage7.SetButtonEnabled(WizardButton::Next, false);

    // Calls the finish handler directly, with the log gone.
    f.form().JvThreadBurnISOFinish();
    ASSERT_EQ(f.s.prompts.messages.size(), 1u);
    EXPECT_EQ(f.s.prompts.messages[0].text,
              "Couldn't burn K:\\new.iso.\n\rPlease check the BurnISO.log file for details");
    EXPECT_EQ(f.s.prompts.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_TRUE(f.form().JvWizardInteriorPage7.ButtonEnabled(WizardButton::Back));
    EXPECT_TRUE(f.form().JvWizardInteriorPage7.ButtonEnabled(WizardButton::Next));
    EXPECT_EQ(f.form().JvStatusBar1.SimpleText(), "Done. ");
}

TEST(RazovivBurnRun, ABatchFileThatCannotBeWrittenLeavesThePageUsable) {
    BurnFixture f;
    ASSERT_TRUE(f.Ready());
    f.Steer(".scan", kTwoRecorders);
    ASSERT_TRUE(f.form().FillRecorderList());
    // The batch path points into a missing folder, so writing BurnISO.bat fails.
    f.form().BurnIsoBatchFile = f.form().WorkDir + R"(\missing\BurnISO.bat)";
    WriteIsoImage(R"(K:\new.iso)");
    f.burn().JvEditISOToBurn.SetText(R"(K:\new.iso)");

    f.burn().JvXPButtonBurn.Click();
    ASSERT_EQ(f.s.prompts.messages.size(), 1u);
    EXPECT_NE(f.s.prompts.messages[0].text.find("BurnISO.bat"), std::string::npos);
    EXPECT_EQ(f.s.prompts.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    // The failure leaves the page idle: no thread, a usable Burn button, the timer off, and no
    // burn command ever run.
    EXPECT_FALSE(f.burn().JvThreadBurnISO.Running());
    EXPECT_TRUE(f.burn().JvXPButtonBurn.Enabled());
    EXPECT_FALSE(f.burn().JvTimerBurnISO.Enabled());
    EXPECT_EQ(f.Calls().find("-data"), std::string::npos);
}

} // namespace
} // namespace kelvra
