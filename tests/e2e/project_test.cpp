// A saved edition rebuilt from a script: a project saved in the real wizard after an
// interactive build, then `wine KelvraRazoviv.exe /build` from a Linux shell, which must make
// the same image; and a project that names a file that is gone, which must build nothing.
#include "Automation.h"
#include "FatStick.h"
#include "WizardFixture.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

using namespace kelvra::e2e;

namespace {

// Each test starts from its own scratch program folder holding the wizard, Mkisofs, FileDisk and
// the driver installer, plus a freshly generated sample image; the wizard process, if a test
// starts one, lives in app_.
class ProjectEndToEnd : public testing::Test {
  protected:
    // The order matters: the folder must hold FileDisk before the driver is checked, and the
    // sample image must exist before any test names it in a project or a file dialog.
    void SetUp() override {
        exe_ = folder_.Path() + "KelvraRazoviv.exe";
        ASSERT_TRUE(
            AssembleProgramFolder(folder_.Path(), {"Mkisofs.exe", "FileDisk.exe", "INSTDRVW.EXE"}));
        ASSERT_TRUE(driver_.Ready());
        image_ = folder_.Sub("Vrel images") + "Vrel Sample.iso";
        // RunUnix yields an optional status, so a script that could not be run fails this check
        // just as a non-zero exit does.
        ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(image_), "5"}), 0);
        // The result is ignored because the screenshot folder may already exist from an earlier
        // test.
        CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
    }
    // The wizard is stopped first so nothing of it is left running, then FileDisk /umount releases
    // whatever a failed test left mounted, waiting at most a minute.
    void TearDown() override {
        app_.Terminate();
        Program umount = Program::Start(folder_.Path() + "FileDisk.exe", "/umount");
        umount.WaitForExit(60000);
    }

    // `wine KelvraRazoviv.exe ARGS` from a Linux shell in the program folder, with the
    // environment's additions; its standard output lands in out_.
    int RunFromShell(const std::string& arguments, const std::string& environment = {}) {
        // The output file sits in the program folder, so each call overwrites the previous run's
        // output.
        const std::string out = folder_.Path() + "unattended.out";
        // The paths go in as the shell's $1 and $2 ("sh" fills $0), so spaces or quotes in them
        // are never parsed; the environment text is spliced in front of wine, e.g.
        // "KELVRA_WEBCONFIG_PASSWORD=short wine ...", setting that variable for wine alone.
        // Standard input is /dev/null so no prompt can wait, and the timeout is 300000 ms.
        const std::optional<int> status =
            RunUnix("/bin/sh",
                    {"-c",
                     "cd \"$1\" && " + environment + " wine KelvraRazoviv.exe " + arguments +
                         " </dev/null >\"$2\" 2>/dev/null",
                     "sh", UnixPath(folder_.Path()), UnixPath(out)},
                    300000);
        // A run that wrote no output file leaves out_ empty rather than keeping the previous run's
        // text.
        out_ = ReadBytes(out).value_or("");
        // A run with no status, for instance one that timed out, becomes -1, which matches none of
        // the exit codes the tests expect.
        return status.value_or(-1);
    }
    // Runs isoinfo with Rock Ridge names on the image: "-f" lists every path, "-x /isolinux.cfg"
    // extracts that one file. A failed run is only an EXPECT failure, so the caller still gets a
    // string, empty if nothing was written.
    std::string IsoInfo(const std::string& image, const std::string& options) {
        const std::string listing = folder_.Path() + "isoinfo.txt";
        EXPECT_EQ(RunUnix("/bin/sh", {"-c", "isoinfo -R " + options + " -i \"$1\" > \"$2\"", "sh",
                                      UnixPath(image), UnixPath(listing)}),
                  0);
        return ReadBytes(listing).value_or("");
    }

    ScratchFolder folder_{"kelvra-e2e-project"};
    // out_ holds the standard output of the latest RunFromShell call only.
    std::string exe_, image_, out_;
    FileDiskDriverStandIn driver_; // removed after TearDown has unmounted
    Program app_;
};

// The wizard builds an image interactively and saves the project; the same project is then built
// from a shell, and the two images must list the same files and boot configuration.
TEST_F(ProjectEndToEnd, AProjectSavedInTheWizardRebuildsTheSameImageUnattended) {
    app_ = Program::Start(exe_);
    Window main = app_.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    // The Next button is looked up once and reused on every page, since the same button moves
    // through the whole wizard.
    Window next = main.Find("Button", "&Next >");
    ASSERT_TRUE(next.Click());
    // Mount becoming visible is the sign that the Select source page is shown.
    ASSERT_TRUE(WaitFor([&] { return main.Find("Button", "Mount").Visible(); }));
    ASSERT_TRUE(main.Find("Button", "ISO-Default").Click());
    ASSERT_TRUE(WaitFor([&] { return main.Find("Button", "Mount").Enabled(); }));
    ASSERT_TRUE(ChooseFile(app_, main.Find("Button", "...", 0), image_));
    // Each click must land on the next named page within two minutes; streaming the page name into
    // the failure message tells which step stalled.
    for (const char* page : {"Add modules", "Remove modules", "Modify boot options"})
        ASSERT_TRUE(next.Click() && WaitFor([&] { return ShownPageName(main) == page; }, 120000))
            << page;
    // The user's own boot options over the image's preset.
    ASSERT_TRUE(main.Find("Button", "guifast").Click());
    ASSERT_TRUE(main.Find("Button", "nosound").Click());
    // The image's last append line ends in "rw nodma" without a blank: unchecked until now.
    ASSERT_TRUE(main.Find("Button", "nodma").Click());
    // Waiting for nosound to read as checked makes sure the clicks took effect before Next leaves
    // the page.
    ASSERT_TRUE(WaitFor([&] { return main.Find("Button", "nosound").Checked(); }));
    ASSERT_TRUE(next.Click() &&
                WaitFor([&] { return ShownPageName(main) == "Create Kelvra"; }, 60000));
    Window name;
    // The name field is taken to be a visible single-line edit on the shown page; multi-line edits
    // are skipped, and if several match, the last one wins.
    for (const Window& edit : ShownPage(main).Children("Edit"))
        if (edit.Visible() && !(GetWindowLongW(edit.Handle(), GWL_STYLE) & ES_MULTILINE))
            name = edit;
    const std::string built = folder_.Path() + "Edition.iso";
    ASSERT_TRUE(name && name.SetText(built));
    ASSERT_TRUE(WaitFor([&] { return main.Find("Button", "Create ISO").Enabled(); }));
    ASSERT_TRUE(main.Find("Button", "Create ISO").Click());
    MessageBoxView verdict = app_.WaitForMessageBox(180000);
    ASSERT_TRUE(verdict);
    // rfind(prefix, 0) == 0 only when the text starts with the prefix, so the message may go on
    // after "created...".
    EXPECT_EQ(verdict.text.rfind(built + " successfully created...", 0), 0u) << verdict.text;
    ASSERT_TRUE(verdict.Press("OK"));
    SaveScreenshot(main, kScreenshots + "project-build-page.png", true);

    const std::string project = folder_.Path() + "edition.kelvra";
    ASSERT_TRUE(ChooseFile(app_, main.Find("Button", "Sa&ve project..."), project));
    // The save may finish after the dialog closes, so the test polls for the file before reading
    // it.
    ASSERT_TRUE(WaitFor([&] { return FileExists(project); }));
    const std::string text = ReadBytes(project).value_or("");
    // Only the presence of each CRLF-terminated entry is checked, not their order; the first entry
    // also requires the version line to follow the header directly.
    for (const std::string& line :
         {std::string("[Kelvra project]\r\nversion=1\r\n"), std::string("source.type=iso\r\n"),
          "source.image=" + image_ + "\r\n", std::string("boot.xorg=guifast\r\n"),
          std::string("boot.nosound=1\r\n"), std::string("boot.nodma=1\r\n"),
          "build.image=" + built + "\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    ASSERT_TRUE(main.Find("Button", "Cancel").Click());
    MessageBoxView close = app_.WaitForMessageBox();
    // Cancel asks for confirmation first; only Yes lets the process exit.
    ASSERT_TRUE(close && close.Press("Yes"));
    ASSERT_TRUE(app_.WaitForExit(60000));

    const std::string interactive = folder_.Path() + "Interactive.iso";
    // The interactive image is moved aside so the unattended run must make Edition.iso afresh at
    // the path the project records; with the file gone, the first run needs no /overwrite.
    ASSERT_TRUE(MoveFileW(kelvra::Widen(built).c_str(), kelvra::Widen(interactive).c_str()));
    // The relative project name works because RunFromShell changes into the program folder first.
    EXPECT_EQ(RunFromShell("/build edition.kelvra"), 0) << out_;
    EXPECT_NE(out_.find("Verdict: success."), std::string::npos) << out_;
    ASSERT_TRUE(FileExists(built)) << out_;
    EXPECT_EQ(IsoInfo(built, "-f"), IsoInfo(interactive, "-f"));
    const std::string config = IsoInfo(built, "-x /isolinux.cfg");
    EXPECT_EQ(config, IsoInfo(interactive, "-x /isolinux.cfg"));
    // The expected append line carries guifast, nodma and nosound in this order, which differs
    // from the order they were clicked.
    EXPECT_NE(config.find("rw guifast autoexec=xconf;flux nodma nosound \r\n"), std::string::npos)
        << config;
    // The log of the run lies in the workspace beside the tools' logs.
    EXPECT_NE(ReadBytes("C:\\KelvraTemp\\Unattended.log").value_or("").find("Verdict: success."),
              std::string::npos);

    // An existing image stays without /overwrite.
    const std::string before = ReadBytes(built).value_or("");
    // The second run finds Edition.iso from the first one and must stop with status 8, leaving its
    // bytes unchanged.
    EXPECT_EQ(RunFromShell("/build edition.kelvra"), 8) << out_;
    EXPECT_NE(out_.find(built + " exists already; it is replaced only with /overwrite."),
              std::string::npos)
        << out_;
    EXPECT_EQ(ReadBytes(built), before);
}

TEST_F(ProjectEndToEnd, AProjectNamingAMissingModuleBuildsNothingAndSaysWhich) {
    const std::string module = folder_.Sub("My modules") + "gone.mo";
    const std::string built = folder_.Path() + "Never.iso";
    const std::string project = folder_.Path() + "missing.kelvra";
    // The project names a module in a folder where no file was ever written.
    ASSERT_TRUE(WriteBytes(project, "[Kelvra project]\r\nversion=1\r\nsource.type=iso\r\n"
                                    "source.image=" +
                                        image_ + "\r\nadd.module=" + module +
                                        "\r\nbuild.image=" + built + "\r\n"));
    // Status 4 with the missing path named and nothing built shows the run stops at the project
    // entries, before any image is made.
    EXPECT_EQ(RunFromShell("/build missing.kelvra"), 4) << out_;
    EXPECT_NE(out_.find(module), std::string::npos) << out_;
    EXPECT_NE(out_.find("Verdict: failed at the project entries step (status 4)."),
              std::string::npos)
        << out_;
    EXPECT_FALSE(FileExists(built));

    // A password typed now comes only from the environment, held to the dialog's rules.
    ASSERT_TRUE(WriteBytes(project, "[Kelvra project]\r\nversion=1\r\nsource.type=iso\r\n"
                                    "source.image=" +
                                        image_ +
                                        "\r\nboot.webconfig=password\r\n"
                                        "build.image=" +
                                        built + "\r\n"));
    // A password of "short" is rejected with status 7 and, as with the missing module, no image is
    // written.
    EXPECT_EQ(RunFromShell("/build missing.kelvra", "KELVRA_WEBCONFIG_PASSWORD=short"), 7) << out_;
    EXPECT_NE(out_.find("KELVRA_WEBCONFIG_PASSWORD does not hold an acceptable one"),
              std::string::npos)
        << out_;
    EXPECT_FALSE(FileExists(built));
}

TEST_F(ProjectEndToEnd, BurnOnTheProjectsRecorderAndAStickOnlyOnTheProjectsDrive) {
    // Copies cdrecord.exe in from kBridges, and cdrecord.ini maps device 9,0,0 to disc.iso in the
    // program folder, which is where the burnt bytes are later looked for.
    ASSERT_TRUE(CopyFileTo(kBridges + "cdrecord.exe", folder_.Path() + "cdrecord.exe"));
    const std::string disc = folder_.Path() + "disc.iso";
    ASSERT_TRUE(WriteBytes(folder_.Path() + "cdrecord.ini",
                           "9,0,0 " + UnixPath(folder_.Path()) + "/disc.iso\n"));
    const std::string built = folder_.Path() + "Burnt.iso";
    // Both burn projects share this head, so they differ only in the recorder and stick entries.
    const std::string head =
        "[Kelvra project]\r\nversion=1\r\nsource.type=iso\r\nsource.image=" + image_ +
        "\r\nbuild.image=" + built + "\r\n";
    ASSERT_TRUE(WriteBytes(folder_.Path() + "burn.kelvra",
                           head + "burn.recorder=9,0,0 Kelvra   Disc file RW    \r\n"
                                  "stick.drive=H:\r\n"));

    // The command line's letter alone picks no stick: refused before anything is touched.
    EXPECT_EQ(RunFromShell("/build burn.kelvra /stick G:"), 10) << out_;
    // Status 10 with this message, and no image, show the /stick letter is checked against the
    // project's before the build begins.
    EXPECT_NE(out_.find("/stick names G: but the project's stick is H:"), std::string::npos)
        << out_;
    EXPECT_FALSE(FileExists(built));

    // /burn alone builds the image and burns it on the project's recorder; the project's
    // stick.drive takes no part because /stick was not given.
    EXPECT_EQ(RunFromShell("/build burn.kelvra /burn"), 0) << out_;
    EXPECT_NE(out_.find("== Burn " + built), std::string::npos) << out_;
    EXPECT_NE(out_.find("Verdict: success."), std::string::npos) << out_;
    // The different fallbacks keep two missing files from passing: "x" against "" makes 0 >= 1, so
    // the size check fails.
    const std::string image = ReadBytes(built).value_or("x");
    const std::string burnt = ReadBytes(disc).value_or("");
    ASSERT_GE(burnt.size(), image.size());
    // The burner pads the disc with zeros after the image.
    EXPECT_TRUE(burnt.compare(0, image.size(), image) == 0);

    // A recorder that the scan does not find: the burn step fails by name.
    ASSERT_TRUE(WriteBytes(folder_.Path() + "burn.kelvra",
                           head + "burn.recorder=1,0,0 Gone   Recorder\r\n"));
    // /overwrite is needed because Burnt.iso exists from the run above; the unknown recorder then
    // fails the burn step with status 9.
    EXPECT_EQ(RunFromShell("/build burn.kelvra /burn /overwrite"), 9) << out_;
    EXPECT_NE(out_.find("The project's recorder \"1,0,0 Gone   Recorder\" was not found."),
              std::string::npos)
        << out_;
}

TEST_F(ProjectEndToEnd, AStickMadeUnattendedOnTheDriveTheProjectNames) {
    ASSERT_TRUE(CopyFileTo(kBridges + "syslinux.exe", folder_.Path() + "syslinux.exe"));
    constexpr char kLetter = 'R';
    // The stick is mounted at letter R, the drive the project will name.
    FatStick stick(folder_, kLetter, 16384, "-F 16");
    ASSERT_TRUE(stick.Ok());
    // A leftover file proves the run empties the stick before writing to it.
    ASSERT_TRUE(WriteBytes(stick.Root() + "old.txt", "last week's stick"));
    const std::string built = folder_.Path() + "Stick.iso";
    ASSERT_TRUE(
        WriteBytes(folder_.Path() + "stick.kelvra",
                   "[Kelvra project]\r\nversion=1\r\nsource.type=iso\r\nsource.image=" + image_ +
                       "\r\nboot.nosound=1\r\nbuild.image=" + built + "\r\nstick.drive=R:\r\n"));
    // The lowercase "r:" on the command line is accepted as the project's "R:".
    EXPECT_EQ(RunFromShell("/build stick.kelvra /stick r:"), 0) << out_;
    EXPECT_NE(out_.find("Emptied R:\\ for the stick."), std::string::npos) << out_;
    EXPECT_NE(out_.find("Verdict: success."), std::string::npos) << out_;
    EXPECT_FALSE(FileExists(stick.Root() + "old.txt"));
    for (const char* name : {"ldlinux.sys", "livecd.sgn", "modules\\office.mo"})
        EXPECT_TRUE(FileExists(stick.Root() + name)) << name;
    // The stick's boot configuration must carry the project's nosound choice.
    EXPECT_NE(ReadBytes(stick.Root() + "syslinux.cfg").value_or("").find("rw nosound "),
              std::string::npos);
}

TEST_F(ProjectEndToEnd, AProjectOnTheCommandLineFillsThePagesAndNamesWhatIsGone) {
    const std::string wallpaper = folder_.Path() + "gone.jpg";
    const std::string built = folder_.Path() + "Later.iso";
    const std::string project = folder_.Path() + "later.kelvra";
    ASSERT_TRUE(WriteBytes(project, "[Kelvra project]\r\nversion=1\r\nsource.type=iso\r\n"
                                    "source.image=" +
                                        image_ +
                                        "\r\nboot.xorg=gui\r\n"
                                        "boot.noguest=1\r\nwallpaper=" +
                                        wallpaper + "\r\nbuild.image=" + built + "\r\n"));
    // The project path is quoted so the folder path reaches the wizard as one argument.
    app_ = Program::Start(exe_, "\"" + project + "\"");
    Window main = app_.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    MessageBoxView box = app_.WaitForMessageBox(120000);
    ASSERT_TRUE(box);
    // Only the missing wallpaper is listed, in this exact CRLF layout; the other entries were
    // applied.
    EXPECT_EQ(box.text, "These entries of the project are no longer there and were left "
                        "out:\r\n    the wallpaper " +
                            wallpaper + "\r\n");
    EXPECT_EQ(box.icon, MessageIcon::Warning);
    SaveScreenshot(box.window, kScreenshots + "project-missing-entries.png");
    ASSERT_TRUE(box.Press("OK"));
    // Opening a project goes straight to the build page, with the status bar naming the project
    // file.
    EXPECT_EQ(ShownPageName(main), "Create Kelvra");
    EXPECT_EQ(main.Find("msctls_statusbar32", 0).StatusText(), "Project later.kelvra opened.");
    // Any edit holding the project's build path counts, so the test need not know which field it
    // is.
    bool named = false;
    for (const Window& edit : ShownPage(main).Children("Edit"))
        named = named || edit.Text() == built;
    EXPECT_TRUE(named);
    EXPECT_TRUE(main.Find("Button", "Create ISO").Enabled());
    // The boot configuration in the workspace is the project's.
    EXPECT_NE(ReadBytes("C:\\KelvraTemp\\isolinux.cfg")
                  .value_or("")
                  .find("rw gui autoexec=xconf;startx noguest \r\n"),
              std::string::npos);
    // Back on the boot options page, the project's choices are there.
    ASSERT_TRUE(main.Find("Button", "< &Back").Click());
    // Going back one page must show the boot options page with the project's choices checked.
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Modify boot options"; }));
    EXPECT_TRUE(main.Find("Button", "noguest").Checked());
    EXPECT_TRUE(main.Find("Button", "gui").Checked());
    SaveScreenshot(main, kScreenshots + "project-boot-options.png", true);

    // Alt+O opens a project from any page, as Alt+V saves one.
    const Window back = main.Find("Button", "< &Back");
    // WM_SYSCHAR with bit 29 of lParam set reports the key as pressed with Alt, so posting 'o' to
    // the Back button acts as Alt+O.
    ASSERT_TRUE(PostMessageW(back.Handle(), WM_SYSCHAR, 'o', 1 << 29));
    Window open = app_.WaitForDialog("Open project", 60000);
    ASSERT_TRUE(open);
    ASSERT_TRUE(open.FindById(IDCANCEL).Click());
    // The Open dialog must be closed before Alt+V is posted, so the next dialog found is the Save
    // one.
    ASSERT_TRUE(WaitFor([&] { return !open; }));
    ASSERT_TRUE(PostMessageW(back.Handle(), WM_SYSCHAR, 'v', 1 << 29));
    Window save = app_.WaitForDialog("Save project", 60000);
    ASSERT_TRUE(save);
    ASSERT_TRUE(save.FindById(IDCANCEL).Click());
}

} // namespace
