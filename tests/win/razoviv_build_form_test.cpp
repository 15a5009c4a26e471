// The "Create Kelvra" page in-process: real builds through the Mkisofs bridge and
// genisoimage from a Vrel tree at a drive letter, the checks before a run, the failures, the
// log follower, and Next.
#include "razoviv/build/HybridRules.h"
#include "common/ExecAndWait.h"
#include "common/FileChecks.h"
#include "common/TextFile.h"
#include "razoviv/build/CreateIsoRules.h"
#include "razoviv_build_test_support.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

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

    ASSERT_EQ(LastMessage().rfind(razoviv::BuildSuccessMessage(image, false) + "\r\nSHA-256: ", 0), 0u)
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
    EXPECT_NE(log.find("Kelvra status: mkisofs.exe OK"), std::string::npos);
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

// The failure message with mkisofs's own reason between its two lines.
void ExpectFailureWithReason(const std::string& message, const std::string& image) {
    const std::string head = "Couldn't create " + image + ".\n\r";
    const std::string tail = "\n\rPlease check the CreateISO.log file for details";
    EXPECT_EQ(message.rfind(head, 0), 0u) << message;
    ASSERT_GT(message.size(), head.size() + tail.size()) << message;
    EXPECT_NE(message.find("genisoimage: ", head.size()), std::string::npos) << message;
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail) << message;
}

TEST_F(BuildPageTest, AnImageTooBigForACdIsWarnedAboutWithWhatItFits) {
    // The source image's size is the estimate's start; the tree built is the drive's.
    const std::string source = form->Source.JvFilenameEditISOFilename.FileName();
    HANDLE file = CreateFileW(Widen(source).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 750LL * 1024 * 1024;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    const std::string image = scratch.path() + "big.iso";
    RunBuild(image);
    ASSERT_GE(Prompts().messages.size(), 2u);
    const auto& warning = Prompts().messages[0];
    EXPECT_EQ(warning.caption, "Warning");
    EXPECT_EQ(warning.flags, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(warning.text.rfind("New ISO size is about ", 0), 0u) << warning.text;
    const std::string tail = ". Maybe this size is to big to burn.\r\nIt fits a DVD.";
    ASSERT_GE(warning.text.size(), tail.size());
    EXPECT_EQ(warning.text.substr(warning.text.size() - tail.size()), tail) << warning.text;
    // A warning, not a refusal: the image is built.
    EXPECT_EQ(LastMessage().rfind(razoviv::BuildSuccessMessage(image, false), 0), 0u);
}

TEST_F(BuildPageTest, ARunThatFailsSaysCouldntCreate) {
    const std::string gone = scratch.path() + "deleted after listing.mo";
    form->ReadBuildInputs = [&](CreateIsoSnapshot& s) { s.modules = {gone}; };
    const std::string image = scratch.path() + "broken.iso";
    RunBuild(image);
    ExpectFailureWithReason(LastMessage(), image);
    EXPECT_EQ(Prompts().messages.back().flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_NE(ReadBytes(form->CreateIsoLogFile).value_or("").find("Kelvra status: mkisofs.exe FAILED"),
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

    // The source image itself: refused and the field emptied (other spellings: below).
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

TEST_F(BuildPageTest, SaveDialogStartsBesideTheSourceAndOnlyFillsTheField) {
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

    // An existing file chosen is not deleted: Create ISO asks, and No keeps it.
    const std::string chosen = scratch.path() + "chosen.iso";
    PutFile(chosen, "keep me unless I say so");
    Prompts().fileAnswers = {chosen};
    form->Build.JvComboEditNewISOName.BrowseButton().Click();
    EXPECT_EQ(form->Build.JvComboEditNewISOName.FileName(), chosen);
    EXPECT_EQ(ReadBytes(chosen), "keep me unless I say so");
    Prompts().messages.clear();
    Prompts().messageAnswers = {IDNO};
    form->Build.JvXPButton1.Click();
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].text, chosen + " already exists. Overwrite this file?");
    EXPECT_EQ(ReadBytes(chosen), "keep me unless I say so");
    EXPECT_FALSE(form->Build.JvThreadCreateISO.Running());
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
    ASSERT_TRUE(form->LogHandle);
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
    EXPECT_FALSE(form->LogHandle);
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
    // Said once for the run: the next ticks do not ask again, and the bar still moves.
    form->JvTimerCreateISOTimer();
    EXPECT_EQ(ticking.messages.size(), 1u);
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

namespace {

// The files of a folder whose names begin with the given text.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& start) {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(Widen(folder))))
        if (Narrow(entry.path().filename().wstring()).rfind(start, 0) == 0)
            names.push_back(Narrow(entry.path().filename().wstring()));
    return names;
}

TEST_F(BuildPageTest, ANewNameThatIsTheSourceInAnySpellingIsRefused) {
    const std::string source = scratch.path() + "Vrel Source Image.iso";
    PutFile(source, "the user's only copy");
    form->Source.JvFilenameEditISOFilename.SetFileName(source);
    const std::string shortSource = ShortFormOf(source);
    ASSERT_FALSE(shortSource.empty());
    ASSERT_NE(shortSource, source);
    std::string upper = source;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The same file through the drive that Wine gives the whole Unix tree.
    std::string throughZ = "Z:" + UnixPathOf(source);
    for (char& c : throughZ)
        if (c == '/')
            c = '\\';
    std::string lowerDrive = drive->Root() + "kelvra.iso";
    lowerDrive[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerDrive[0])));
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"other letter case", upper},
        {"8.3 form", shortSource},
        {"another path", scratch.Sub("sub") + "..\\Vrel Source Image.iso"},
        {"another drive", throughZ},
        {"on the mounted drive", drive->Root() + "kelvra.iso"},
        {"on the mounted drive, small letter", lowerDrive},
        {"an existing file of the mounted drive", drive->Root() + "modules\\office.mo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prompts().messages.clear();
        form->Build.JvComboEditNewISOName.SetFileName(c.name);
        form->Build.JvXPButton1.Click();
        ASSERT_EQ(Prompts().messages.size(), 1u) << Prompts().messages.back().text;
        EXPECT_EQ(Prompts().messages[0].text, "Please select a different ISO filename\r\nSource "
                                              "and destination file should be different");
        EXPECT_EQ(Prompts().messages[0].flags, UINT(MB_OK | MB_ICONINFORMATION));
        EXPECT_EQ(form->Build.JvComboEditNewISOName.FileName(), "");
        EXPECT_FALSE(form->Build.JvThreadCreateISO.Running());
        EXPECT_EQ(ReadBytes(source), "the user's only copy");
        EXPECT_EQ(ReadBytes(drive->Root() + "modules\\office.mo"), "office module");
        EXPECT_TRUE(FilesStartingWith(scratch.path(), "Vrel Source Image.iso.").empty());
    }
}

TEST_F(BuildPageTest, AnExistingImageStaysUntilTheNewOneIsComplete) {
    const std::string image = scratch.path() + "kelvra.iso";
    const std::string old = "the image of last week";
    PutFile(image, old);
    // Somebody's file under the first part name is not ours to overwrite or remove.
    const std::string foreign = image + ".kelvra-part";
    PutFile(foreign, "not the wizard's");

    // Yes, and mkisofs fails (an added file went away): the old image, byte for byte.
    const std::string gone = scratch.path() + "deleted after listing.mo";
    form->ReadBuildInputs = [&](CreateIsoSnapshot& s) { s.modules = {gone}; };
    RunBuild(image);
    ASSERT_EQ(Prompts().messages.size(), 2u) << LastMessage();
    EXPECT_EQ(Prompts().messages[0].text, image + " already exists. Overwrite this file?");
    ExpectFailureWithReason(LastMessage(), image);
    EXPECT_EQ(ReadBytes(image), old);
    EXPECT_EQ(ReadBytes(foreign), "not the wizard's");
    EXPECT_EQ(FilesStartingWith(scratch.path(), "kelvra.iso"),
              (std::vector<std::string>{"kelvra.iso", "kelvra.iso.kelvra-part"}));
    // mkisofs was told to write beside it, under a name of its own.
    EXPECT_EQ(form->CreateIsoInputs.partImage, image + ".kelvra-part2");

    // Yes, and a run that succeeds: the new image under the name, nothing else left.
    form->ReadBuildInputs = [](CreateIsoSnapshot&) {};
    RunBuild(image);
    EXPECT_EQ(LastMessage().rfind(razoviv::BuildSuccessMessage(image, false) + "\r\nSHA-256: ", 0), 0u)
        << ReadBytes(form->CreateIsoLogFile).value_or("");
    EXPECT_TRUE(IsIsoImage(image));
    EXPECT_TRUE(ImageNames(image, scratch).count("/modules/office.mo"));
    EXPECT_EQ(ReadBytes(foreign), "not the wizard's");
    // Beside the image only the stranger's file and the image's checksum.
    EXPECT_EQ(FilesStartingWith(scratch.path(), "kelvra.iso"),
              (std::vector<std::string>{"kelvra.iso", "kelvra.iso.kelvra-part",
                                        "kelvra.iso.sha256"}));
    // The size shown is the image's.
    EXPECT_NE(form->Build.JvStaticText1.Text().find("KB"), std::string::npos)
        << form->Build.JvStaticText1.Text();
}

TEST_F(BuildPageTest, AModuleOfTheImagesNameTakesItsPlace) {
    const std::string local = scratch.Sub("newer");
    PutFile(local + "office.mo", "newer office module");
    PutFile(local + "devel.mo", "newer devel module");
    form->ReadBuildInputs = [&](CreateIsoSnapshot& s) {
        s.modules = {local + "office.mo"};
        s.optional = {local + "devel.mo"};
    };
    const std::string image = scratch.path() + "updated.iso";
    RunBuild(image);
    ASSERT_EQ(LastMessage().rfind(razoviv::BuildSuccessMessage(image, false) + "\r\nSHA-256: ", 0), 0u)
        << ReadBytes(form->CreateIsoLogFile).value_or("");
    EXPECT_EQ(ImageFile(image, "/modules/office.mo", scratch), "newer office module");
    EXPECT_EQ(ImageFile(image, "/optional/devel.mo", scratch), "newer devel module");
    const std::set<std::string> names = ImageNames(image, scratch);
    EXPECT_TRUE(names.count("/modules/games.mo"));
    // The source is read, never changed.
    EXPECT_EQ(ReadBytes(drive->Root() + "modules\\office.mo"), "office module");
}

// A run that goes on until it is ended: Mkisofs.exe is a probe that writes a little of its
// image and waits.
class StalledBuildTest : public BuildPageTest {
  protected:
    void SetUp() override {
        BuildPageTest::SetUp();
        CopyFrom(TestProgramFolder() + "kelvra_mkisofs_probe.exe", program.Path() + "Mkisofs.exe");
    }
    void TearDown() override {
        // Whatever a failed check left running.
        EndStartedProcesses();
        PumpUntil([&] { return !form->Build.JvThreadCreateISO.Running(); });
    }
    // Starts a build over an existing file (answered Yes) and waits until its image grows.
    void StartOver(const std::string& image) {
        PutFile(image, "the image of last week");
        form->Build.JvComboEditNewISOName.SetFileName(image);
        Prompts().messages.clear();
        form->Build.JvXPButton1.Click();
        ASSERT_TRUE(form->Build.JvThreadCreateISO.Running());
        part = image + ".kelvra-part";
        ASSERT_TRUE(PumpUntil([&] { return ReadBytes(part).value_or("").size() == 4096; }));
        ASSERT_EQ(Prompts().messages.size(), 1u);
    }
    std::string part;
};

TEST_F(StalledBuildTest, ASecondPressStartsNothingAndTheNameCannotChange) {
    const std::string image = scratch.path() + "busy.iso";
    StartOver(image);
    // The name and its browse button are greyed for the run.
    EXPECT_FALSE(IsWindowEnabled(form->Build.JvComboEditNewISOName.Field().Handle()));
    EXPECT_FALSE(IsWindowEnabled(form->Build.JvComboEditNewISOName.BrowseButton().Handle()));
    EXPECT_FALSE(form->Build.JvXPButton1.Enabled());
    // The size follows the image as it grows.
    form->JvTimerCreateISOTimer();
    wchar_t size[64] = {};
    StrFormatByteSizeW(4096, size, 64);
    EXPECT_EQ(form->Build.JvStaticText1.Text(), Narrow(size));
    const std::string log = ReadBytes(form->CreateIsoLogFile).value_or("");
    ASSERT_NE(log.find("probe: writing the image"), std::string::npos);

    // A press that gets through anyway: no question, no new run, the log not emptied.
    form->JvXPButton1Click();
    EXPECT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(ReadBytes(form->CreateIsoLogFile).value_or(""), log);
    EXPECT_EQ(ReadBytes(part).value_or("").size(), 4096u);
    EXPECT_EQ(ReadBytes(image), "the image of last week");

    // The tool ends without finishing: a failed run, the old image kept.
    EndStartedProcesses();
    ASSERT_TRUE(PumpUntil([&] {
        return !form->Build.JvThreadCreateISO.Running() && Prompts().messages.size() == 2;
    }));
    EXPECT_EQ(LastMessage(),
              "Couldn't create " + image + ".\n\rPlease check the CreateISO.log file for details");
    EXPECT_EQ(ReadBytes(image), "the image of last week");
    EXPECT_FALSE(FileExists(part));
    EXPECT_TRUE(IsWindowEnabled(form->Build.JvComboEditNewISOName.Field().Handle()));
    EXPECT_TRUE(IsWindowEnabled(form->Build.JvComboEditNewISOName.BrowseButton().Handle()));
}

TEST_F(StalledBuildTest, ClosingDuringABuildShowsNoVerdictAndLeavesNoPartImage) {
    const std::string image = scratch.path() + "closing.iso";
    StartOver(image);
    const std::string source = form->Source.JvFilenameEditISOFilename.FileName();
    PutFile(source, "the source image");
    form->EndStartedProcesses = [] { EndStartedProcesses(); };
    bool canClose = true;
    form->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    ASSERT_EQ(Prompts().messages.size(), 2u);
    EXPECT_EQ(Prompts().messages[1].text, "Close the Kelvra creator wizard?");
    EXPECT_EQ(started->kills, (std::vector<std::string>{"program"}));
    // Gone before the program ends; the image of last week and the source as they were.
    EXPECT_FALSE(FileExists(part));
    EXPECT_EQ(ReadBytes(image), "the image of last week");
    EXPECT_EQ(ReadBytes(source), "the source image");

    // The worker's end finds the program closing: no box.
    ASSERT_TRUE(PumpUntil([&] { return !form->Build.JvThreadCreateISO.Running(); }));
    EXPECT_EQ(Prompts().messages.size(), 2u) << LastMessage();
    EXPECT_FALSE(FileExists(part));
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

TEST_F(BuildPageTest, NextWhenScanBusCannotBeWrittenSaysSoAndMovesOn) {
    form->JvWizardInteriorPage7.SetEnabled(true);
    form->ScanBusBatchFile = scratch.path() + "no such folder\\ScanBus.bat";
    form->Build.JvComboEditNewISOName.SetFileName(scratch.path() + "kelvra.iso");
    Prompts().messages.clear();
    bool stop = false;
    EXPECT_NO_THROW(form->JvWizardInteriorPage6NextButtonClick(stop));
    EXPECT_FALSE(stop);
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_NE(Prompts().messages[0].text.find("ScanBus.bat"), std::string::npos)
        << Prompts().messages[0].text;
    EXPECT_EQ(Prompts().messages[0].flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(form->JvStatusBar1.SimpleText(), "Failed.");
}

} // namespace
