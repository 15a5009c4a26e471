// The "Create Kelvra" page in-process: real builds through the Mkisofs bridge and
// genisoimage from a Vrel tree at a drive letter, the checks before a run, the failures, the
// log follower, and Next.
#include "razoviv/build/CreateIsoRules.h"
#include "razoviv_build_test_support.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;
using razoviv::CreateIsoSnapshot;

namespace {

std::string WithLf(std::string text) {
    for (size_t p; (p = text.find("\r\n")) != std::string::npos;)
        text.erase(p, 1);
    return text;
}

class BuildPageTest : public ::testing::Test, public BuildFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(Ready()) << "no wizard or no drive letter for the source"; }
};

TEST_F(BuildPageTest, CustomisedImageFromAVrelTree) {
    // What the earlier pages chose: modules added and removed, an extra file, a wallpaper,
    // the workspace's root copy, the rewritten boot configuration.
    const std::string local = scratch.Sub("My Files");
    PutFile(local + "kde (new).mo", "kde module");
    PutFile(local + "tools.mo", "tools module");
    PutFile(local + "thé.mo", "tea module");
    PutFile(local + "notes.txt", "my notes");
    PutFile(local + "sky.png", "sky picture");
    PutFile(program.Path() + "Setup.mountextra", "program script\n");
    PutFile(form->WorkRootCopyDir + "\\etc\\hostname", "mine\n");
    PutFile(form->WorkRootCopyDir + "\\etc\\new.conf", "new\n");
    PutFile(form->BootConfigFile, "default vrel\r\nappend initrd=boot/initrd.gz rw nodma\r\n");
    form->RootCopyPresent = true;
    const std::string removed = drive->Root() + "modules\\games.mo";
    form->ReadBuildInputs = [&](CreateIsoSnapshot& s) {
        s.modules = {local + "kde (new).mo", local + "thé.mo"};
        s.optional = {local + "tools.mo"};
        s.extra = {local + "notes.txt"};
        s.removals = {removed};
        s.wallpaper = local + "sky.png";
        s.rootCopyFieldEnabled = true;
    };
    const std::string image = scratch.path() + "kelvra.iso";
    RunBuild(image);

    ASSERT_EQ(LastMessage(), image + " successfully created...")
        << ReadBytes(form->CreateIsoLogFile).value_or("");
    EXPECT_EQ(Prompts().messages.back().caption, "Kelvra creator");
    const std::set<std::string> names = ImageNames(image, scratch);
    for (const char* name :
         {"/isolinux.bin", "/isolinux.boot", "/isolinux.cfg", "/livecd.sgn", "/base/bin.mo",
          "/modules/office.mo", "/modules/kde__new_.mo", "/modules/thé.mo", "/optional/tools.mo",
          "/optional/devel.mo", "/extra/README.txt", "/extra/notes.txt", "/rootcopy/etc/hostname",
          "/rootcopy/etc/new.conf", "/rootcopy/etc/rc.d/rc3.d/Setup.mountextra",
          "/rootcopy/opt/kde/share/wallpapers/vrel-wallpaper.jpg",
          "/rootcopy/usr/share/pixmaps/backgrounds/gnox.png",
          "/rootcopy/usr/share/xfce4/backdrops/vrel-wallpaper.jpg"})
        EXPECT_TRUE(names.count(name)) << name;
    EXPECT_FALSE(names.count("/modules/games.mo"));
    EXPECT_EQ(ImageFile(image, "/isolinux.cfg", scratch),
              "default vrel\r\nappend initrd=boot/initrd.gz rw nodma\r\n");
    EXPECT_EQ(ImageFile(image, "/rootcopy/etc/hostname", scratch), "mine\n");
    EXPECT_EQ(ImageFile(image, "/rootcopy/etc/rc.d/rc3.d/Setup.mountextra", scratch),
              "program script\n");
    for (const char* wallpaper : {"/rootcopy/opt/kde/share/wallpapers/vrel-wallpaper.jpg",
                                  "/rootcopy/usr/share/pixmaps/backgrounds/gnox.png",
                                  "/rootcopy/usr/share/xfce4/backdrops/vrel-wallpaper.jpg"})
        EXPECT_EQ(ImageFile(image, wallpaper, scratch), "sky picture") << wallpaper;
    EXPECT_NE(UnixOutput("isoinfo -d -i '" + UnixPathOf(image) + "'", scratch).find("El Torito"),
              std::string::npos);

    // The view holds exactly the log; the page is ready for another run.
    const std::string log = ReadBytes(form->CreateIsoLogFile).value_or("");
    EXPECT_NE(log.find("finished without errors"), std::string::npos);
    EXPECT_EQ(WithLf(form->Build.MemoCreateISO.LogText()), WithLf(log));
    EXPECT_EQ(form->JvStatusBar1.SimpleText(), "Done.");
    EXPECT_TRUE(form->Build.JvXPButton1.Enabled());
    EXPECT_FALSE(form->Build.JvTimerCreateISO.Enabled());
    EXPECT_TRUE(form->JvWizardInteriorPage6.ButtonEnabled(ui::WizardButton::Back));
    EXPECT_EQ(form->Build.JvXPProgressBar1.Position(), 0);

    // A tick shows the image's size and moves the bar.
    form->JvTimerCreateISOTimer();
    EXPECT_GT(form->Build.JvXPProgressBar1.Position(), 0);
    EXPECT_NE(form->Build.JvStaticText1.Text(), "");
    EXPECT_NE(form->Build.JvStaticText1.Text().find("KB"), std::string::npos);
}

TEST_F(BuildPageTest, ARunThatFailsSaysCouldntCreate) {
    const std::string gone = scratch.path() + "deleted after listing.mo";
    form->ReadBuildInputs = [&](CreateIsoSnapshot& s) { s.modules = {gone}; };
    const std::string image = scratch.path() + "broken.iso";
    RunBuild(image);
    EXPECT_EQ(LastMessage(),
              "Couldn't create " + image + ".\n\rPlease check the CreateISO.log file for details");
    EXPECT_EQ(Prompts().messages.back().flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_NE(ReadBytes(form->CreateIsoLogFile).value_or("").find("mkisofs.exe failed."),
              std::string::npos);
    EXPECT_TRUE(form->Build.JvXPButton1.Enabled());
}

TEST_F(BuildPageTest, AReadOnlyTargetIsReportedAndThePageStaysUsable) {
    ReadOnlyFolder locked(scratch);
    if (locked.Writable())
        GTEST_SKIP() << "no read-only folder can be made here";
    const std::string image = locked.Path() + "new.iso";
    RunBuild(image);
    ASSERT_GE(Prompts().messages.size(), 2u) << LastMessage();
    // The worker's error, then the verdict.
    const auto& error = Prompts().messages[Prompts().messages.size() - 2];
    EXPECT_NE(error.text.find("Cannot create " + image), std::string::npos) << error.text;
    EXPECT_EQ(error.caption, "Kelvra creator");
    EXPECT_EQ(LastMessage(),
              "Couldn't create " + image + ".\n\rPlease check the CreateISO.log file for details");
    EXPECT_FALSE(FileExists(form->CreateIsoBatchFile));
    EXPECT_TRUE(form->Build.JvXPButton1.Enabled());
    EXPECT_FALSE(form->Build.JvTimerCreateISO.Enabled());
}

TEST_F(BuildPageTest, ChecksBeforeARun) {
    // No name: the button is still disabled, and a press says so and nothing else.
    EXPECT_FALSE(form->Build.JvXPButton1.Enabled());
    form->JvXPButton1Click();
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].text, "Please select a new ISO filename first!");
    EXPECT_FALSE(form->Build.JvThreadCreateISO.Running());

    // The source image itself: refused and the field emptied; another letter case passes.
    const std::string source = form->Source.JvFilenameEditISOFilename.FileName();
    Prompts().messages.clear();
    form->Build.JvComboEditNewISOName.SetFileName(source);
    EXPECT_TRUE(form->Build.JvXPButton1.Enabled());
    form->Build.JvXPButton1.Click();
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].text, "Please select a different ISO filename\r\nSource and "
                                          "destination file should be different");
    EXPECT_EQ(form->Build.JvComboEditNewISOName.FileName(), "");
    EXPECT_FALSE(form->Build.JvThreadCreateISO.Running());

    // An existing output answered No stays as it was, and nothing runs.
    const std::string existing = scratch.path() + "existing.iso";
    PutFile(existing, "keep me");
    Prompts().messages.clear();
    Prompts().messageAnswers = {IDNO};
    form->Build.JvComboEditNewISOName.SetFileName(existing);
    form->Build.JvXPButton1.Click();
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].text, existing + " already exists. Overwrite this file?");
    EXPECT_EQ(Prompts().messages[0].flags, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(ReadBytes(existing), "keep me");
    EXPECT_FALSE(form->Build.JvThreadCreateISO.Running());
    EXPECT_TRUE(form->JvWizardInteriorPage6.ButtonEnabled(ui::WizardButton::Back));
}

TEST_F(BuildPageTest, SaveDialogStartsBesideTheSourceAndDeletesAChosenFile) {
    form->Build.JvComboEditNewISOName.SetFileName("D:\\old\\proposed.iso");
    Prompts().fileAnswers = {std::nullopt};
    form->Build.JvComboEditNewISOName.BrowseButton().Click();
    ASSERT_EQ(Prompts().fileRequests.size(), 1u);
    const ui::FileDialogRequest& r = Prompts().fileRequests[0];
    EXPECT_EQ(r.title, "Kelvra creator save ISO");
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.initialDir, scratch.path());
    EXPECT_EQ(r.fileName, "proposed.iso");
    EXPECT_EQ(form->Build.JvComboEditNewISOName.FileName(), "D:\\old\\proposed.iso");

    const std::string chosen = scratch.path() + "chosen.iso";
    PutFile(chosen, "replace me");
    Prompts().fileAnswers = {chosen};
    form->Build.JvComboEditNewISOName.BrowseButton().Click();
    EXPECT_EQ(form->Build.JvComboEditNewISOName.FileName(), chosen);
    EXPECT_FALSE(FileExists(chosen));
}

// The new name is typed or chosen, never pasted, cut or copied: the clipboard keys, its
// messages and the context menu leave both the field and the clipboard as they were.
TEST_F(BuildPageTest, TheNewNameFieldTakesNoClipboardCommands) {
    ui::FileNameEdit& name = form->Build.JvComboEditNewISOName;
    const HWND field = name.Field().Handle();
    name.SetFileName("D:\\new.iso");
    // The clipboard is the whole display's: checks read what our text would have put there,
    // and each paste is tried with our text on it.
    const struct {
        const char* what;
        UINT msg;
        WPARAM wp;
    } cases[] = {
        {"paste", WM_PASTE, 0},   {"Ctrl+V", WM_CHAR, 0x16}, {"cut", WM_CUT, 0},
        {"Ctrl+X", WM_CHAR, 0x18}, {"clear", WM_CLEAR, 0},   {"copy", WM_COPY, 0},
        {"Ctrl+C", WM_CHAR, 0x03},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetClipboardText("C:\\pasted.iso"));
        ASSERT_EQ(ClipboardText(), "C:\\pasted.iso");
        SendMessageW(field, EM_SETSEL, 0, -1);
        SendMessageW(field, c.msg, c.wp, 0);
        EXPECT_EQ(name.FileName(), "D:\\new.iso") << c.what;
        EXPECT_NE(ClipboardText(), "D:\\new.iso") << c.what;
    }
    // Typing still works.
    SendMessageW(field, EM_SETSEL, 0, -1);
    SendMessageW(field, WM_CHAR, 'x', 0);
    EXPECT_EQ(name.FileName(), "x");
    // Other fields keep their clipboard.
    HWND other = form->Source.JvFilenameEditISOFilename.Field().Handle();
    SetWindowTextW(other, L"");
    ASSERT_TRUE(SetClipboardText("C:\\pasted.iso"));
    SendMessageW(other, WM_PASTE, 0, 0);
    EXPECT_EQ(form->Source.JvFilenameEditISOFilename.FileName(), "C:\\pasted.iso");
}

TEST_F(BuildPageTest, LogFollowerShowsWhatWasAddedOnly) {
    const std::string log = scratch.path() + "follow.log";
    ui::LogView& view = form->Build.MemoCreateISO;
    form->ShowLogFile(log, view, razoviv::lmOpen);
    ASSERT_NE(form->LogHandle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(form->LogSize, 0);
    EXPECT_EQ(view.LogText(), "");

    HANDLE writer = CreateFileW(Widen(log).c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    auto add = [&](const std::string& bytes) {
        DWORD n = 0;
        WriteFile(writer, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    };
    add("abc\r\ndef");
    form->ShowLogFile(log, view, razoviv::lmPoll);
    EXPECT_EQ(view.LogText(), "abc\r\nde");
    EXPECT_EQ(form->LogSize, 8);
    form->ShowLogFile(log, view, razoviv::lmPoll); // unchanged: nothing added
    EXPECT_EQ(view.LogText(), "abc\r\nde");

    add(" 12.34% done, estimate finish Sun Dec 13 03:10:00 2026\n");
    form->ShowLogFile(log, view, razoviv::lmPoll);
    EXPECT_EQ(form->BuildPercent, 12);
    EXPECT_EQ(view.LogText(),
              "abc\r\nde\r\n 12.34% done, estimate finish Sun Dec 13 03:10:00 2026");
    CloseHandle(writer);

    // Started anew and shorter: followed from its new start.
    WriteBytes(log, "new\n");
    form->ShowLogFile(log, view, razoviv::lmPoll);
    EXPECT_EQ(view.LogText(), "abc\r\nde\r\n 12.34% done, estimate finish Sun Dec 13 03:10:00 "
                              "2026\r\nnew");
    EXPECT_EQ(form->LogSize, 4);

    form->ShowLogFile(log, view, razoviv::lmClose);
    EXPECT_EQ(form->LogHandle, INVALID_HANDLE_VALUE);
    form->ShowLogFile(log, view, razoviv::lmClose); // twice is harmless

    // A missing file: the message, then the error goes on.
    Prompts().messages.clear();
    const std::string missing = scratch.path() + "missing.log";
    EXPECT_THROW(form->FileSizeOf(missing), std::runtime_error);
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].text, "Fatal Error: Cannot open " + missing + " (binary)");
}

TEST_F(BuildPageTest, EnteringThePageWaitsForABuildAndNextHandsTheImageOn) {
    form->JvWizard1.SetActivePage(form->JvWizardInteriorPage5);
    form->JvWizard1.SetActivePage(form->JvWizardInteriorPage6);
    EXPECT_FALSE(form->JvWizardInteriorPage6.ButtonEnabled(ui::WizardButton::Next));
    EXPECT_EQ(form->Build.MemoCreateISO.Hint(), form->CreateIsoLogFile);

    form->JvWizardInteriorPage7.SetEnabled(true);
    form->Build.JvComboEditNewISOName.SetFileName("C:\\out\\kelvra.iso");
    bool stop = false;
    Prompts().messages.clear();
    form->JvWizardInteriorPage6NextButtonClick(stop);
    EXPECT_FALSE(stop);
    // The burn page's hidden field exists once that page is built.
    if (form->Burn.JvEditISOToBurn.Handle()) {
        EXPECT_EQ(form->Burn.JvEditISOToBurn.Text(), "C:\\out\\kelvra.iso");
    }
    // Until the recorder discovery exists, it finds none.
    if (!Prompts().messages.empty()) {
        EXPECT_EQ(Prompts().messages[0].text,
                  "Couldn't find a CD\\DVD recorder.\r\nHint: You need to have at least "
                  "administrator rights to burn a CD");
        EXPECT_EQ(form->JvStatusBar1.SimpleText(), "Failed.");
    }
}

} // namespace

namespace {

// Ticks the build's timer again while a message of a tick is shown, as the real timer does
// during a message box's modal loop.
struct TickingPrompter : TestPrompter {
    std::function<void()> during;
    int Message(HWND owner, const std::string& text, const std::string& caption,
                UINT flags) override {
        int answer = TestPrompter::Message(owner, text, caption, flags);
        if (auto tick = std::exchange(during, nullptr))
            tick();
        return answer;
    }
};

TEST_F(BuildPageTest, ATickWhoseLogIsGoneReportsOnceWithoutStacking) {
    TickingPrompter ticking;
    form->CreateIsoLogFile = scratch.path() + "CreateISO.log";
    form->ShowLogFile(form->CreateIsoLogFile, form->Build.MemoCreateISO, razoviv::lmOpen);
    // The log is gone from where the tick looks.
    form->CreateIsoLogFile = scratch.path() + "gone\\CreateISO.log";
    ticking.during = [&] { form->JvTimerCreateISOTimer(); };
    form->JvTimerCreateISOTimer();
    ASSERT_EQ(ticking.messages.size(), 1u);
    EXPECT_EQ(ticking.messages[0].text,
              "Fatal Error: Cannot open " + form->CreateIsoLogFile + " (binary)");
    // The next tick looks again.
    form->JvTimerCreateISOTimer();
    EXPECT_EQ(ticking.messages.size(), 2u);
    form->ShowLogFile(form->CreateIsoLogFile, form->Build.MemoCreateISO, razoviv::lmClose);
}

} // namespace

namespace {

TEST_F(BuildPageTest, TheSnapshotTakesTheModulePagesLists) {
    form->AddModules.JvListBoxModules.Add("C:\\m\\a.mo");
    form->AddModules.JvListBoxOptional.Add("C:\\m\\b.mo");
    form->AddModules.JvListBoxExtra.Add("C:\\m\\c.txt");
    form->RemoveModules.JvListBox1.Add(drive->Root() + "modules\\games.mo");
    form->Build.JvComboEditNewISOName.SetFileName("C:\\out\\new.iso");
    form->MountDrive = 'E';
    form->SourceDrive = 'E';
    const CreateIsoSnapshot s = form->TakeCreateIsoSnapshot();
    EXPECT_EQ(s.modules, std::vector<std::string>{"C:\\m\\a.mo"});
    EXPECT_EQ(s.optional, std::vector<std::string>{"C:\\m\\b.mo"});
    EXPECT_EQ(s.extra, std::vector<std::string>{"C:\\m\\c.txt"});
    EXPECT_EQ(s.removals, std::vector<std::string>{drive->Root() + "modules\\games.mo"});
    EXPECT_EQ(s.newImage, "C:\\out\\new.iso");
    EXPECT_EQ(s.sourceDrive, 'E');
    EXPECT_EQ(s.programFolder, program.Path());
    EXPECT_EQ(s.excludeListFile, form->ExcludeListFile);
}

} // namespace

namespace {

TEST_F(BuildPageTest, AnOutputInUseCannotBeReplacedAndTheSourcePageIsShown) {
    const std::string busy = scratch.path() + "busy.iso";
    PutFile(busy, "held by another program");
    HANDLE holder = CreateFileW(Widen(busy).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    form->Build.JvComboEditNewISOName.SetFileName(busy);
    Prompts().messages.clear();
    form->Build.JvXPButton1.Click(); // answered Yes
    CloseHandle(holder);
    ASSERT_EQ(Prompts().messages.size(), 2u);
    EXPECT_EQ(Prompts().messages[1].text,
              "Couldn't remove " + busy +
                  ". Probably the file is still in use. \r\nSuggestion: Please press the "
                  "UmountALL button !");
    EXPECT_EQ(Prompts().messages[1].flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(form->JvWizard1.ActivePage(), &form->JvWizardInteriorPage2);
    EXPECT_EQ(ReadBytes(busy), "held by another program");
    EXPECT_FALSE(form->Build.JvThreadCreateISO.Running());
}

} // namespace
