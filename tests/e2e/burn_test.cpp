// Burning as a user does it: the real wizard in a program folder with the real bridges,
// among them cdrecord.exe with a cdrecord.ini naming file-backed recorders. The sample image is
// mounted on the source page, "Burn this ISO" (or Next after a build) scans the buses and opens
// the burn page, and Burn ISO writes the image into the recorder's "disc" file through
// libburn; also with Erase, to a recorder that cannot be written, and Cancel while a burn runs.
#include "Automation.h"
#include "WizardFixture.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

using namespace kelvra::e2e;

namespace {

// Every burn reads the disc back and compares it with the image.
const std::string kVerified =
    " successfully burned...\r\nThe disc was read back and equals the image.";

const std::string kBootConfig = R"(C:\KelvraTemp\isolinux.cfg)";

// An edit control's text has CR LF line breaks.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// The burn page's log view: the visible multi-line edit of the page.
Window LogView(const Window& page) {
    for (const Window& w : page.Children("Edit"))
        if (w.Visible() && (GetWindowLongW(w.Handle(), GWL_STYLE) & ES_MULTILINE))
            return w;
    return Window();
}

class BurnEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        exe_ = folder_.Path() + "KelvraRazoviv.exe";
        ASSERT_TRUE(AssembleProgramFolder(
            folder_.Path(), {"Mkisofs.exe", "FileDisk.exe", "INSTDRVW.EXE", "cdrecord.exe", "readcd.exe"}));
        ASSERT_TRUE(driver_.Ready());
        disc_ = folder_.Path() + "disc.iso";
        const std::string discUnix = UnixPath(folder_.Path()) + "/disc.iso";
        pipe_ = "/tmp/kelvra-e2e-burn-" + std::to_string(GetCurrentProcessId()) + ".pipe";
        // 9,1,0 cannot be written (its folder does not exist); 9,2,0 is a pipe nobody reads,
        // so its burn runs until it is ended.
        ASSERT_TRUE(WriteBytes(folder_.Path() + "cdrecord.ini",
                               "9,0,0 " + discUnix + "\n9,1,0 " + discUnix +
                                   ".missing/disc.iso\n9,2,0 " + pipe_ + "\n"));
        const std::string images = folder_.Sub("Vrel & 100% ! ^ 'd\xc3\xa9mo'");
        image_ = images + "vrel sample.iso";
        ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(image_), "5"}), 0);
        CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
        // The workspace outlives each run; no old file may answer for this one.
        DeleteFileW(kelvra::Widen(workspaceLog_).c_str());
        DeleteFileW(kelvra::Widen(kBootConfig).c_str());
    }
    void TearDown() override {
        app_.Terminate();
        Program umount = Program::Start(folder_.Path() + "FileDisk.exe", "/umount");
        umount.WaitForExit(60000);
        RunUnix("/bin/rm", {"-f", pipe_});
    }

    // Starts the wizard, mounts the sample image on the source page and presses "Burn this
    // ISO": the burn page shows, with the recorders found.
    bool OpenBurnPage() {
        if (!MountSample())
            return false;
        Window status = main_.Find("msctls_statusbar32", 0);
        if (!main_.Find("Button", "Burn this ISO").Click() ||
            !WaitFor([&] { return ShownPage(main_).Text() == "Burn Kelvra"; }, 60000))
            return false;
        return status.StatusText() == "Done.";
    }
    // Starts the wizard and mounts the sample image on the source page.
    bool MountSample() {
        app_ = Program::Start(exe_);
        main_ = app_.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
        return main_ && main_.Find("Button", "&Next >").Click() &&
               WaitFor([&] { return main_.Find("Button", "Mount").Visible(); }) &&
               main_.Find("Button", "ISO-Default").Click() &&
               WaitFor([&] { return main_.Find("Button", "Mount").Enabled(); }) &&
               ChooseFile(app_, main_.Find("Button", "...", 0), image_) &&
               main_.Find("Button", "Mount").Click() &&
               WaitFor([&] { return main_.Find("Button", "Burn this ISO").Visible(); }, 120000);
    }
    Window Recorders() { return ShownPage(main_).Find("ComboBox", 0); }
    std::string Log() { return ReadBytes(workspaceLog_).value_or(""); }

    ScratchFolder folder_{"kelvra-e2e-burn"};
    std::string exe_, image_, disc_, pipe_;
    const std::string workspaceLog_ = R"(C:\KelvraTemp\BurnISO.log)";
    FileDiskDriverStandIn driver_; // removed after TearDown has unmounted
    Program app_;
    Window main_;
};

TEST_F(BurnEndToEnd, BurnThisIsoWritesTheSourceImageIntoTheDiscFile) {
    ASSERT_TRUE(OpenBurnPage());
    Window page = ShownPage(main_);
    Window recorders = Recorders();
    EXPECT_EQ(recorders.Items(), (std::vector<std::string>{"9,2,0 Kelvra   Disc file RW    ",
                                                           "9,1,0 Kelvra   Disc file RW    ",
                                                           "9,0,0 Kelvra   Disc file RW    "}));
    EXPECT_FALSE(main_.Find("Button", "< &Back").Enabled()) << "the shortcut skipped the wizard";
    ASSERT_TRUE(recorders.Select("9,0,0 Kelvra   Disc file RW    "));

    ASSERT_TRUE(page.Find("Button", "Burn ISO").Click());
    MessageBoxView box = app_.WaitForMessageBox(120000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.caption, "Kelvra creator");
    EXPECT_EQ(box.text, image_ + kVerified) << Log();
    EXPECT_EQ(box.icon, MessageIcon::Information);
    // The disc holds the image byte for byte, then the burner's padding of zeros.
    std::string iso = ReadBytes(image_).value_or("x"), disc = ReadBytes(disc_).value_or("");
    ASSERT_GE(disc.size(), iso.size());
    EXPECT_TRUE(disc.compare(0, iso.size(), iso) == 0);
    EXPECT_EQ(disc.find_first_not_of('\0', iso.size()), std::string::npos);
    EXPECT_EQ(LogView(page).Text(), WithCrLf(Log()));
    EXPECT_TRUE(SaveScreenshot(main_, kScreenshots + "burn-done.png", true));
    ASSERT_TRUE(box.Press("OK"));
    EXPECT_TRUE(WaitFor([&] { return main_.Find("Button", "< &Back").Enabled(); }));
}

TEST_F(BurnEndToEnd, TheImageJustBuiltIsBurntAfterNextOnTheBuildPage) {
    ASSERT_TRUE(MountSample());
    Window next = main_.Find("Button", "&Next >");
    for (const char* page :
         {"Add modules", "Remove modules", "Modify boot options", "Create Kelvra"}) {
        ASSERT_TRUE(next.Click());
        ASSERT_TRUE(WaitFor([&] { return ShownPage(main_).Text() == page; }, 60000))
            << "expected " << page << ", shows " << ShownPage(main_).Text();
        if (std::string(page) == "Modify boot options") {
            ASSERT_TRUE(FileExists(kBootConfig)) << "leaving \"Remove modules\" copies it";
        }
    }
    Window name;
    for (const Window& edit : ShownPage(main_).Children("Edit"))
        if (edit.Visible() && !(GetWindowLongW(edit.Handle(), GWL_STYLE) & ES_MULTILINE))
            name = edit;
    ASSERT_TRUE(name);
    const std::string built = folder_.Path() + "kelvra.iso";
    ASSERT_TRUE(name.SetText(built));
    ASSERT_TRUE(WaitFor([&] { return main_.Find("Button", "Create ISO").Enabled(); }));
    ASSERT_TRUE(main_.Find("Button", "Create ISO").Click());
    MessageBoxView box = app_.WaitForMessageBox(180000);
    ASSERT_TRUE(box);
    if (box.text.rfind("New ISO size is about ", 0) == 0) {
        ASSERT_TRUE(box.Press("OK"));
        ASSERT_TRUE(WaitFor([&] { return !box.window; }));
        box = app_.WaitForMessageBox(180000);
        ASSERT_TRUE(box);
    }
    ASSERT_EQ(box.text.rfind(built + " successfully created...\r\nSHA-256: ", 0), 0u)
        << box.text;
    ASSERT_TRUE(box.Press("OK"));
    ASSERT_TRUE(WaitFor([&] { return next.Enabled(); }));
    // The new image holds the source's modules and the workspace's boot configuration.
    const std::string extracted = folder_.Path() + "isolinux.cfg";
    for (const char* inside : {"/modules/office.mo", "/isolinux.cfg"}) {
        const std::string to =
            inside == std::string("/isolinux.cfg") ? extracted : extracted + ".module";
        ASSERT_EQ(RunUnix("/bin/sh", {"-c", "isoinfo -R -i \"$1\" -x \"$2\" > \"$3\"", "sh",
                                      UnixPath(built), inside, UnixPath(to)}),
                  0);
        EXPECT_FALSE(ReadBytes(to).value_or("").empty()) << inside;
    }
    EXPECT_EQ(ReadBytes(extracted), ReadBytes(kBootConfig));

    // Next scans the buses on the way to the burn page.
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPage(main_).Text() == "Burn Kelvra"; }, 60000));
    EXPECT_TRUE(app_.Dialogs().empty()) << "no recorder message";
    EXPECT_EQ(main_.Find("msctls_statusbar32", 0).StatusText(), "Done.");
    Window page = ShownPage(main_);
    ASSERT_TRUE(Recorders().Select("9,0,0 Kelvra   Disc file RW    "));
    ASSERT_TRUE(page.Find("Button", "Burn ISO").Click());
    MessageBoxView burnt = app_.WaitForMessageBox(120000);
    ASSERT_TRUE(burnt);
    EXPECT_EQ(burnt.text, built + kVerified) << Log();
    std::string iso = ReadBytes(built).value_or("x"), disc = ReadBytes(disc_).value_or("");
    ASSERT_GE(disc.size(), iso.size());
    EXPECT_TRUE(disc.compare(0, iso.size(), iso) == 0);
    EXPECT_EQ(disc.find_first_not_of('\0', iso.size()), std::string::npos);
    EXPECT_EQ(LogView(page).Text(), WithCrLf(Log()));
    ASSERT_TRUE(burnt.Press("OK"));
}

TEST_F(BurnEndToEnd, EraseBlanksTheDiscFirstAndAnUnwritableRecorderCouldNotBurn) {
    ASSERT_TRUE(OpenBurnPage());
    Window page = ShownPage(main_);
    ASSERT_TRUE(Recorders().Select("9,0,0 Kelvra   Disc file RW    "));
    ASSERT_TRUE(page.Find("Button", "Burn ISO").Click());
    MessageBoxView first = app_.WaitForMessageBox(120000);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first.Press("OK"));
    ASSERT_TRUE(WaitFor([&] { return page.Find("Button", "Burn ISO").Enabled(); }));

    ASSERT_TRUE(page.Find("Button", "Erase").Click());
    ASSERT_TRUE(WaitFor([&] { return page.Find("Button", "Erase").Checked(); }));
    ASSERT_TRUE(page.Find("Button", "Burn ISO").Click());
    MessageBoxView again = app_.WaitForMessageBox(120000);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.text, image_ + kVerified) << Log();
    const std::string log = Log();
    size_t blanked = log.find("Blanking done"), burnt = log.find("completed successfully");
    ASSERT_NE(blanked, std::string::npos) << log;
    ASSERT_NE(burnt, std::string::npos) << log;
    EXPECT_LT(log.find("Media status : is written"), blanked) << "the disc held the first burn";
    EXPECT_LT(blanked, burnt);
    ASSERT_TRUE(again.Press("OK"));

    ASSERT_TRUE(Recorders().Select("9,1,0 Kelvra   Disc file RW    "));
    ASSERT_TRUE(page.Find("Button", "Erase").Click());
    ASSERT_TRUE(WaitFor([&] { return page.Find("Button", "Burn ISO").Enabled(); }));
    ASSERT_TRUE(page.Find("Button", "Burn ISO").Click());
    MessageBoxView failed = app_.WaitForMessageBox(120000);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed.text,
              "Couldn't burn " + image_ + ".\n\rPlease check the BurnISO.log file for details");
    EXPECT_EQ(failed.icon, MessageIcon::Error);
    EXPECT_TRUE(SaveScreenshot(main_, kScreenshots + "burn-failed.png", true));
    ASSERT_TRUE(failed.Press("OK"));
}

TEST_F(BurnEndToEnd, CancelDuringABurnAsksEndsTheBurnerAndTheProgram) {
    ASSERT_EQ(RunUnix("/usr/bin/mkfifo", {pipe_}), 0);
    ASSERT_TRUE(OpenBurnPage());
    Window page = ShownPage(main_);
    ASSERT_TRUE(Recorders().Select("9,2,0 Kelvra   Disc file RW    "));
    ASSERT_TRUE(page.Find("Button", "Burn ISO").Click());
    ASSERT_TRUE(WaitFor([&] { return !page.Find("Button", "Burn ISO").Enabled(); }));
    ASSERT_TRUE(WaitFor([&] { return Log().find("Working since") != std::string::npos; }, 60000))
        << Log();
    EXPECT_FALSE(ProcessesNamed("cdrecord.exe").empty());
    // The view follows the log while the burn runs.
    EXPECT_TRUE(WaitFor([&] {
        return LogView(page).Text().find("Beginning to write data track.") != std::string::npos;
    })) << LogView(page).Text();
    EXPECT_TRUE(SaveScreenshot(main_, kScreenshots + "burn-running.png", true));

    ASSERT_TRUE(main_.Find("Button", "Cancel").Click());
    MessageBoxView box = app_.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Close the Kelvra creator wizard?");
    ASSERT_TRUE(box.Press("Yes"));
    EXPECT_TRUE(app_.WaitForExit(60000));
    EXPECT_TRUE(WaitFor([&] { return ProcessesNamed("cdrecord.exe").empty(); }));
    EXPECT_TRUE(WaitFor([&] { return Log().find("Program done") != std::string::npos; }))
        << "libburn's burner was ended: " << Log();
}

} // namespace
