// The wizard's main window in-process: page sequence, web link, hints, the last page and the
// close request. Each test lays out a program folder of its own and answers the prompts.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/shell/WelcomeText.h"
#include "support/PrefixDrive.h"
#include "support/Keys.h"
#include "support/Pump.h"
#include "support/TestPrompter.h"
#include "common/Unicode.h"
#include "ui/Application.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace kelvra;
using razoviv::TMainForm;
using ui::WizardButton;

namespace {

// A program folder in the temporary folder with the required tools and, as asked, the
// optional ones (small stand-in files: only their presence counts).
class ProgramFolder {
  public:
    // Each instance gets its own folder under the temporary path, named with the process id and a
    // running serial, so wizards built one after another never share files. Whether cdrecord.exe
    // and syslinux.exe are present decides which pages the wizard enables, as the page-walk test
    // shows.
    ProgramFolder(bool cdrecord, bool syslinux) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        static int serial = 0;
        folder_ = std::wstring(temp) + L"kelvra-frame-" + std::to_wstring(GetCurrentProcessId()) +
                  L"-" + std::to_wstring(++serial) + L"\\";
        // A failure, such as the folder already existing, is not checked.
        CreateDirectoryW(folder_.c_str(), nullptr);
        // The two required tools are always laid out; the optional ones follow the flags.
        files_ = {L"isolinux.bin", L"Mkisofs.exe"};
        if (cdrecord)
            files_.push_back(L"cdrecord.exe");
        if (syslinux)
            files_.push_back(L"syslinux.exe");
        for (const auto& name : files_) {
            HANDLE h = CreateFileW((folder_ + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(h, "tool", 4, &written, nullptr);
            CloseHandle(h);
        }
    }
    // Deletes only the files it created. RemoveDirectoryW removes only an empty folder, so
    // anything else left inside keeps the folder in place.
    ~ProgramFolder() {
        for (const auto& name : files_)
            DeleteFileW((folder_ + name).c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    // The program's own path: a name of its own, so that the last kill can be told apart.
    std::string ProgramPath() const { return Narrow(folder_) + "RenamedCreator.exe"; }

  private:
    std::wstring folder_;
    // The names written, kept so the destructor removes exactly these.
    std::vector<std::wstring> files_;
};

// The form over a program folder, with its kills recorded instead of carried out.
// A Vrel disc in the first CD drive, so that Next on "Select source" goes on, with a boot
// configuration, which leaving "Remove modules" reads.
struct VrelDisc {
    // Takes the first free drive letter as a CD drive and writes the Vrel marker and a boot
    // configuration with an append line onto it. EXPECT is used rather than ASSERT because a
    // constructor cannot abort the test.
    VrelDisc() : drive(test::FreeDriveLetter(), DRIVE_CDROM) {
        EXPECT_TRUE(drive.Defined());
        test::WriteBytes(drive.Root() + "livecd.sgn", "Vrel");
        test::WriteBytes(drive.Root() + "isolinux.cfg", "append initrd=boot/initrd.gz rw\r\n");
    }
    test::PrefixDrive drive;
};

// Builds the form over its own program folder and records kill requests instead of carrying them
// out.
struct Wizard {
    explicit Wizard(bool cdrecord = true, bool syslinux = true, bool show = true)
        : folder(cdrecord, syslinux) {
        // The application object is initialised before the form is constructed.
        ui::Application::Instance().Initialize();
        // The form gets the renamed program path; the second part of the startup environment is
        // left empty.
        form = std::make_unique<TMainForm>(razoviv::StartupEnvironment{folder.ProgramPath(), {}});
        // Each kill appends its name. The timer flag is ORed across kills, so it ends true if
        // either log timer was still enabled at any kill; the close test expects false.
        auto end = [this](const char* what) {
            kills.push_back(what);
            timersRunningAtKill = timersRunningAtKill || form->Build.JvTimerCreateISO.Enabled() ||
                                  form->Burn.JvTimerBurnISO.Enabled();
        };
        // Both hooks are replaced, so no process is ended during a test.
        form->EndStartedProcesses = [end] { end("started processes"); };
        form->EndProgram = [end] { end("program"); };
        // False when the form could not start; every test asserts on it before going on.
        started = form->Initialize();
        // Passing false for show lets a test change the form before it is first shown.
        if (started && show)
            form->Show();
    }
    ~Wizard() {
        // The form's window ends the message loop as it goes; the test's loop is not the
        // program's, so that request is dropped.
        form.reset();
        MSG msg;
        // Removes only WM_QUIT from the thread's queue; other messages stay.
        PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }

    ui::WizardPage* Active() const { return form->JvWizard1.ActivePage(); }
    // Empty when no page is active.
    std::string ActiveCaption() const { return Active() ? Active()->Caption() : ""; }
    HWND ButtonWindow(WizardButton b) const { return form->JvWizard1.ButtonOf(b).Handle(); }
    // What a user could press: the button's window must be both visible and enabled.
    bool Usable(WizardButton b) const {
        return IsWindowVisible(ButtonWindow(b)) && IsWindowEnabled(ButtonWindow(b));
    }
    // BM_CLICK is sent, not posted, so the handlers that run on the click have run when Press
    // returns.
    void Press(WizardButton b) const { SendMessageW(ButtonWindow(b), BM_CLICK, 0, 0); }
    // Next on "Create Kelvra" waits for a run: this ends one.
    void FinishABuild() const { form->JvThreadCreateISOFinish(); }

    // Declared before the form, so it is built first and destroyed after it.
    test::TestPrompter prompts;
    ProgramFolder folder;
    std::unique_ptr<TMainForm> form;
    bool started = false;
    // Names passed to the kill hooks, in the order they were called.
    std::vector<std::string> kills;
    bool timersRunningAtKill = false;
};

// Takes the quit message off the queue if one is there, so a second call answers false until
// another is posted.
bool QuitRequested() {
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

// The order the pages are walked with every tool present. Create Kelvra stick comes before Boot
// Kelvra although its page object is number 9.
const std::vector<std::string> kAllPages = {
    "Welcome",        "Select source",       "Add modules",
    "Remove modules", "Modify boot options", "Create Kelvra",
    "Burn Kelvra",    "Create Kelvra stick", "Boot Kelvra"};

TEST(RazovivFrame, PagesCaptionsAndSubtitlesInWizardOrder) {
    Wizard w;
    ASSERT_TRUE(w.started);
    TMainForm& f = *w.form;
    const struct {
        ui::WizardPage* page;
        const char* caption;
        const char* subtitle;
    } table[] = {
        {&f.JvWizardInteriorPage1, "Welcome", "Welcome"},
        {&f.JvWizardInteriorPage2, "Select source", "Select source"},
        {&f.JvWizardInteriorPage3, "Add modules", "Add modules"},
        {&f.JvWizardInteriorPage4, "Remove modules", "Remove modules"},
        {&f.JvWizardInteriorPage5, "Modify boot options", "Modify boot options"},
        {&f.JvWizardInteriorPage6, "Create Kelvra", "Create Kelvra ISO"},
        {&f.JvWizardInteriorPage7, "Burn Kelvra", "Burn Kelvra ISO"},
        {&f.JvWizardInteriorPage9, "Create Kelvra stick", "Create a bootable USB Vrel stick"},
        {&f.JvWizardInteriorPage8, "Boot Kelvra", "Boot Kelvra ISO"},
    };
    // Pages() must list exactly these nine, in this order: page 9 precedes page 8.
    const auto& pages = f.JvWizard1.Pages();
    ASSERT_EQ(pages.size(), std::size(table));
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i], table[i].page) << i;
        EXPECT_EQ(pages[i]->Caption(), table[i].caption);
        EXPECT_EQ(pages[i]->Subtitle(), table[i].subtitle);
    }
    EXPECT_EQ(f.JvWizard1.Title(), "Kelvra creator");
    EXPECT_EQ(w.Active(), &f.JvWizardInteriorPage1);
    // The shutdown box starts unticked; the & in its caption makes W its mnemonic.
    EXPECT_FALSE(f.Last.JvCheckBoxShutDown.Checked());
    EXPECT_EQ(f.Last.JvCheckBoxShutDown.Text(),
              " Shutdown &Windows and boot Kelvra CD or USB stick");

    // The window: 699 x 490 client pixels at 96 DPI, centred on the work area.
    RECT client{}, window{}, work{};
    GetClientRect(f.Handle(), &client);
    // ui::Scale converts the 96-DPI size to the current DPI.
    EXPECT_EQ(client.right, ui::Scale(699));
    EXPECT_EQ(client.bottom, ui::Scale(490));
    GetWindowRect(f.Handle(), &window);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Equal margins left and right, and top and bottom, within one pixel for an odd leftover.
    EXPECT_NEAR(window.left - work.left, work.right - window.right, 1);
    EXPECT_NEAR(window.top - work.top, work.bottom - window.bottom, 1);
    // The button bar (42 pixels) lies between the pages and the status bar.
    RECT next{}, status{};
    GetWindowRect(w.ButtonWindow(WizardButton::Next), &next);
    GetWindowRect(f.JvStatusBar1.Handle(), &status);
    // Next lies in the bar: its bottom is less than 42 scaled pixels above the status bar, and its
    // top more than 25 above.
    EXPECT_LT(status.top - next.bottom, ui::Scale(42));
    EXPECT_GT(status.top - next.top, ui::Scale(25));
}

TEST(RazovivFrame, NextAndBackWalkTheEnabledPagesForTheToolsPresent) {
    const struct {
        bool cdrecord, syslinux;
        std::vector<std::string> pages;
    } cases[] = {
        {true, true, kAllPages},
        {false,
         true,
         {"Welcome", "Select source", "Add modules", "Remove modules", "Modify boot options",
          "Create Kelvra", "Create Kelvra stick"}},
        {true,
         false,
         {"Welcome", "Select source", "Add modules", "Remove modules", "Modify boot options",
          "Create Kelvra", "Burn Kelvra", "Boot Kelvra"}},
        {false,
         false,
         {"Welcome", "Select source", "Add modules", "Remove modules", "Modify boot options",
          "Create Kelvra"}},
    };
    // Each case walks forward with Next until it is no longer usable, then back with Back, and the
    // two walks must be mirror images. Without cdrecord.exe, Burn Kelvra and Boot Kelvra are
    // skipped, and without syslinux.exe, Create Kelvra stick is skipped.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "cdrecord " << c.cdrecord << ", syslinux " << c.syslinux);
        // The disc is declared before the wizard so the form sees it, and it is destroyed after
        // the wizard.
        VrelDisc disc;
        Wizard w(c.cdrecord, c.syslinux);
        ASSERT_TRUE(w.started);
        std::vector<std::string> forward{w.ActiveCaption()};
        // The guard caps the walk at 20 presses in case Next never greys out.
        for (int guard = 0; guard < 20; ++guard) {
            // Next is greyed on Create Kelvra until a build run ends; FinishABuild ends one so the
            // walk can go on.
            if (w.ActiveCaption() == "Create Kelvra") {
                EXPECT_FALSE(w.Usable(WizardButton::Next)) << "before a build";
                w.FinishABuild();
            }
            if (!w.Usable(WizardButton::Next))
                break;
            w.Press(WizardButton::Next);
            forward.push_back(w.ActiveCaption());
        }
        EXPECT_EQ(forward, c.pages);

        std::vector<std::string> backward{w.ActiveCaption()};
        for (int guard = 0; w.Usable(WizardButton::Back) && guard < 20; ++guard) {
            w.Press(WizardButton::Back);
            backward.push_back(w.ActiveCaption());
        }
        EXPECT_EQ(backward, std::vector<std::string>(c.pages.rbegin(), c.pages.rend()));
    }
}

TEST(RazovivFrame, LastPageOffersBackAndFinishOnly) {
    Wizard w;
    ASSERT_TRUE(w.started);
    // The last page shows only Back and Finish; Cancel is hidden there.
    ASSERT_TRUE(w.form->JvWizard1.SetActivePage(w.form->JvWizardInteriorPage8));
    for (int i = 0; i < ui::kWizardButtonCount; ++i) {
        auto b = static_cast<WizardButton>(i);
        bool expected = b == WizardButton::Back || b == WizardButton::Finish;
        EXPECT_EQ(w.Usable(b), expected) << i;
    }
    // An interior page shows Back, Next and Cancel and none of the other bar buttons.
    ASSERT_TRUE(w.form->JvWizard1.SetActivePage(w.form->JvWizardInteriorPage3));
    for (int i = 0; i < ui::kWizardButtonCount; ++i) {
        auto b = static_cast<WizardButton>(i);
        bool expected =
            b == WizardButton::Back || b == WizardButton::Next || b == WizardButton::Cancel;
        EXPECT_EQ(w.Usable(b), expected) << i;
    }
}

TEST(RazovivFrame, WebLinkFollowsThePage) {
    VrelDisc disc;
    Wizard w;
    ASSERT_TRUE(w.started);
    ui::LinkLabel& link = w.form->LMDSimpleLabelWWW;
    std::vector<std::string> opened;
    // The open handler is replaced, so a click is recorded instead of opening a browser.
    link.OnOpen = [&](const std::string& url) { opened.push_back(url); };
    const struct {
        WizardButton press; // Help: no press, the page as it is
        const char* page;
        bool shown;
        const char* text;
        const char* url;
    } steps[] = {
        {WizardButton::Help, "Welcome", true, "Check for updates..", "https://kelvra.example.org/"},
        {WizardButton::Next, "Select source", true, "Check for new ISO images..",
         "https://vrel.example.org/download.php"},
        {WizardButton::Next, "Add modules", true, "Check for new new modules..",
         "https://vrel.example.org/modules.php"},
        // Hidden, keeping its last text and address.
        {WizardButton::Next, "Remove modules", false, "Check for new new modules..",
         "https://vrel.example.org/modules.php"},
        {WizardButton::Back, "Add modules", true, "Check for new new modules..",
         "https://vrel.example.org/modules.php"},
        {WizardButton::Next, "Remove modules", false, "Check for new new modules..",
         "https://vrel.example.org/modules.php"},
        {WizardButton::Next, "Modify boot options", true, "Boot options explained on the net..",
         "https://vrel.example.org/cheatcodes.php"},
        {WizardButton::Next, "Create Kelvra", false, "Boot options explained on the net..",
         "https://vrel.example.org/cheatcodes.php"},
        {WizardButton::Next, "Burn Kelvra", false, "Boot options explained on the net..",
         "https://vrel.example.org/cheatcodes.php"},
    };
    // Each step presses one button, or none for Help, then checks the label. On Create Kelvra a
    // build is finished first so that Next can leave it.
    for (const auto& step : steps) {
        if (w.ActiveCaption() == "Create Kelvra")
            w.FinishABuild();
        if (step.press != WizardButton::Help)
            w.Press(step.press);
        SCOPED_TRACE(step.page);
        ASSERT_EQ(w.ActiveCaption(), step.page);
        // Pages without a link hide the label but leave its text and address unchanged.
        EXPECT_EQ(IsWindowVisible(link.Handle()) != FALSE, step.shown);
        EXPECT_EQ(link.Text(), step.text);
        EXPECT_EQ(link.Url(), step.url);
        if (step.shown) {
            // A click on the label opens its address.
            opened.clear();
            // A left-button release on the label is the click that opens it.
            SendMessageW(link.Handle(), WM_LBUTTONUP, 0, 0);
            EXPECT_EQ(opened, std::vector<std::string>{step.url});
        }
    }
    // The hint stays the same on every page.
    EXPECT_EQ(link.Hint(), "Open your Internet browser and ....");
}

TEST(RazovivFrame, ShownWindowColoursTheLinkLikeInactiveCaptions) {
    Wizard w(true, true, false);
    ASSERT_TRUE(w.started);
    ui::LinkLabel& link = w.form->LMDSimpleLabelWWW;
    // The colour of inactive captions themselves, not of their text (light grey on the
    // button face, nearly unreadable).
    COLORREF inactive = GetSysColor(COLOR_INACTIVECAPTION);
    ASSERT_NE(inactive, GetSysColor(COLOR_INACTIVECAPTIONTEXT)) << "the case tells them apart";
    // XOR with 0xFFFFFF flips every colour bit, so the value always differs from the inactive
    // caption colour and Show must overwrite it.
    link.SetColor(inactive ^ 0x00FFFFFF); // anything else before the window shows
    w.form->Show();
    EXPECT_EQ(link.Color(), inactive);
}

TEST(RazovivFrame, StatusBarShowsTheLongPartOfTheHintUnderTheMouse) {
    Wizard w;
    ASSERT_TRUE(w.started);
    TMainForm& f = *w.form;
    // The hint holds a short and a long part split by '|'; the status bar is expected to show the
    // part after it.
    f.Source.JvXPButtonMount.SetHint("Mount|Mount the ISO file to a free drive letter");
    // The window moves off the real pointer, so that only the moves below reach it.
    POINT pointer{};
    GetCursorPos(&pointer);
    // Moving the window 20 pixels right and down from the pointer keeps the real pointer off it.
    SetWindowPos(f.Handle(), nullptr, pointer.x + 20, pointer.y + 20, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const struct {
        HWND control;
        const char* status;
    } moves[] = {
        {f.Source.JvXPButtonMount.Handle(), "Mount the ISO file to a free drive letter"},
        {f.LMDSimpleLabelWWW.Handle(), "Open your Internet browser and ...."},
        {f.Source.JvXPButtonMount.Handle(), "Mount the ISO file to a free drive letter"},
    };
    for (const auto& move : moves) {
        // The mouse moves onto the control; the application follows the hint under it.
        PostMessageW(move.control, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        // PumpUntil runs the message loop until the status matches or it gives up.
        EXPECT_TRUE(test::PumpUntil([&] { return f.JvStatusBar1.SimpleText() == move.status; }))
            << "status bar: " << f.JvStatusBar1.SimpleText();
    }
}

TEST(RazovivFrame, FinishWithoutShutdownAsksToCloseAndNoStaysOnTheLastPage) {
    Wizard w;
    ASSERT_TRUE(w.started);
    // The queued IDNO answers the close question.
    w.prompts.messageAnswers = {IDNO};
    ASSERT_TRUE(w.form->JvWizard1.SetActivePage(w.form->JvWizardInteriorPage8));
    w.Press(WizardButton::Finish);
    ASSERT_TRUE(test::PumpUntil([&] { return !w.prompts.messages.empty(); }));
    test::PumpUntil([] { return false; }, 200); // anything the answer might still set off
    ASSERT_EQ(w.prompts.messages.size(), 1u);
    EXPECT_EQ(w.prompts.messages[0].text, "Close the Kelvra creator wizard?");
    EXPECT_EQ(w.prompts.messages[0].caption, "Kelvra creator");
    // The flags must be exactly a yes/no question with the question icon.
    EXPECT_EQ(w.prompts.messages[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(w.prompts.dialogs.empty());
    EXPECT_TRUE(w.kills.empty());
    EXPECT_TRUE(IsWindow(w.form->Handle()));
    EXPECT_EQ(w.Active(), &w.form->JvWizardInteriorPage8);
    // No quit was posted, so the program would keep running.
    EXPECT_FALSE(QuitRequested());
}

TEST(RazovivFrame, FinishWithShutdownTickedOpensTheShutdownDialogAndStays) {
    Wizard w;
    ASSERT_TRUE(w.started);
    ASSERT_TRUE(w.form->JvWizard1.SetActivePage(w.form->JvWizardInteriorPage8));
    // With the box ticked, Finish opens the shutdown dialog instead of asking to close.
    w.form->Last.JvCheckBoxShutDown.SetChecked(true);
    w.Press(WizardButton::Finish);
    test::PumpUntil([] { return false; }, 200);
    // The prompter records the dialog by name. No yes/no question is asked, no kill happens, and
    // the window and page stay.
    EXPECT_EQ(w.prompts.dialogs, std::vector<std::string>{"shutdown"});
    EXPECT_TRUE(w.prompts.messages.empty());
    EXPECT_TRUE(w.kills.empty());
    EXPECT_TRUE(IsWindow(w.form->Handle()));
    EXPECT_EQ(w.Active(), &w.form->JvWizardInteriorPage8);
}

TEST(RazovivFrame, ClosingWithYesStopsTheLogTimersEndsTheToolsAndThenItself) {
    const struct {
        const char* route;
        bool isWinNT;
    } cases[] = {
        {"cancel", true},
        {"close box", true},
        {"cancel", false},
    };
    // Cancel and the window's close box take the same path, whether or not the form runs as NT.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.route << ", NT " << c.isWinNT);
        Wizard w;
        ASSERT_TRUE(w.started);
        // IsWinNT is overridden so that both branches are checked to end the same way.
        w.form->IsWinNT = c.isWinNT;
        // Both log timers are started so the test can see them stopped, and stopped before the
        // first kill.
        w.form->Build.JvTimerCreateISO.SetEnabled(true);
        w.form->Burn.JvTimerBurnISO.SetEnabled(true);
        // Cancel is clicked synchronously. The close box is a posted WM_SYSCOMMAND, handled while
        // PumpUntil runs.
        if (std::string(c.route) == "cancel")
            w.Press(WizardButton::Cancel);
        else
            PostMessageW(w.form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(test::PumpUntil([&] { return !IsWindow(w.form->Handle()); }));
        // No answer is queued here; the question is asked once and the close is expected to go
        // ahead.
        ASSERT_EQ(w.prompts.messages.size(), 1u);
        EXPECT_EQ(w.prompts.messages[0].text, "Close the Kelvra creator wizard?");
        // Processes are ended by the runs that started them, not by name: first the tools,
        // then the program itself.
        EXPECT_EQ(w.kills, (std::vector<std::string>{"started processes", "program"}));
        EXPECT_FALSE(w.timersRunningAtKill);
        EXPECT_FALSE(w.form->Build.JvTimerCreateISO.Enabled());
        EXPECT_FALSE(w.form->Burn.JvTimerBurnISO.Enabled());
        // Closing posts the quit that the program's message loop would end on.
        EXPECT_TRUE(QuitRequested());
    }
}

TEST(RazovivFrame, ClosingWithNoChangesNothing) {
    Wizard w;
    ASSERT_TRUE(w.started);
    // With IDNO queued, nothing may change.
    w.prompts.messageAnswers = {IDNO};
    w.form->Build.JvTimerCreateISO.SetEnabled(true);
    w.form->Burn.JvTimerBurnISO.SetEnabled(true);
    w.Press(WizardButton::Cancel);
    ASSERT_TRUE(test::PumpUntil([&] { return !w.prompts.messages.empty(); }));
    test::PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(w.kills.empty());
    // The timers started before the question still run after No.
    EXPECT_TRUE(w.form->Build.JvTimerCreateISO.Enabled());
    EXPECT_TRUE(w.form->Burn.JvTimerBurnISO.Enabled());
    EXPECT_TRUE(IsWindow(w.form->Handle()));
    EXPECT_EQ(w.ActiveCaption(), "Welcome");
    EXPECT_FALSE(QuitRequested());
}

TEST(RazovivFrame, WelcomeNextRereadsTheCdDrivesAndKeepsTheSelectedOne) {
    // P is defined before the wizard starts, so it is in the drive list from the first read.
    test::PrefixDrive p('P', DRIVE_CDROM);
    ASSERT_TRUE(p.Defined()) << "no CD drive could be defined in the prefix";
    Wizard w;
    ASSERT_TRUE(w.started);
    ui::DriveCombo& drives = w.form->Source.JvDriveComboCDROM;
    auto has = [&](char letter) {
        auto list = drives.Drives();
        return std::find(list.begin(), list.end(), letter) != list.end();
    };
    // P is selected before O exists.
    ASSERT_TRUE(drives.SetDrive('P'));

    test::PrefixDrive o(
        'O', DRIVE_CDROM); // a drive added while the wizard runs, before the selected one
    ASSERT_TRUE(o.Defined());
    // O is not listed until the list is read again.
    EXPECT_FALSE(has('O'));
    // Next on Welcome rereads the CD drives. The earlier selection P is kept even though O now
    // comes before it.
    w.Press(WizardButton::Next);
    EXPECT_EQ(w.ActiveCaption(), "Select source");
    EXPECT_TRUE(has('O'));
    EXPECT_TRUE(has('P'));
    EXPECT_EQ(drives.Drive(), 'P');

    // The selected drive went away: the first drive of the new list is selected.
    p.Remove();
    // Back then Next rereads again after P was removed.
    w.Press(WizardButton::Back);
    w.Press(WizardButton::Next);
    EXPECT_FALSE(has('P'));
    EXPECT_EQ(drives.Drive(), drives.Drives().front());
}

TEST(RazovivFrame, WelcomeTextScrollsTheWelcomeLines) {
    Wizard w;
    ASSERT_TRUE(w.started);
    ui::ScrollText& text = w.form->Welcome.JvScrollTextWelcomeText;
    // The scrolling text holds exactly the welcome lines.
    EXPECT_EQ(text.Lines(), razoviv::WelcomeTextLines());
    int start = text.Offset();
    // The offset must pass five beyond its start while the loop pumps, which shows the text is
    // moving.
    EXPECT_TRUE(test::PumpUntil([&] { return text.Offset() > start + 5; }));
}

// ---- Keyboard

using test::FocusedControl;

// ASSERT inside a void helper returns only from the helper, so the calling test keeps running
// after a failed key press; the failure is still recorded.
void PressKey(WORD key, bool alt = false) {
    ASSERT_TRUE(test::PressKey(key, alt)) << "no window has the focus";
}

// The wizard in front, with the Next and Finish handlers replaced by a record of which ran.
struct KeyboardWizard : Wizard {
    KeyboardWizard() {
        if (!started)
            return;
        // Waits up to 5 s for the form to become the active window, since key presses go to the
        // window with the focus. The result is kept in active, which each keyboard test asserts.
        active = test::PumpUntil([&] { return GetActiveWindow() == form->Handle(); }, 5000);
        // Each page's Next handler is replaced: it records which page's Next ran and sets stop, so
        // the wizard stays on the page.
        for (ui::WizardPage* page : form->JvWizard1.Pages())
            page->OnNextButtonClick = [this, page](bool& stop) {
                pressed = "Next on " + page->Caption();
                stop = true;
            };
        // Finish lives on page 8, the last page.
        form->JvWizardInteriorPage8.OnFinishButtonClick = [this] { pressed = "Finish"; };
    }
    // Shows the page as the user reaches it, with its default button as asked.
    void Reach(ui::WizardPage& page, bool defaultEnabled) {
        // Next and Finish are set alike, so whichever one the page uses as its default takes the
        // requested state. Pressed is then cleared, so only presses after reaching the page count.
        form->JvWizard1.SetActivePage(page);
        page.SetButtonEnabled(WizardButton::Next, defaultEnabled);
        page.SetButtonEnabled(WizardButton::Finish, defaultEnabled);
        pressed.clear();
    }
    // True once the form became the active window within the wait.
    bool active = false;
    // Empty until a replaced Next or Finish handler runs.
    std::string pressed;
};

// Each page's first input (or the default button of a page without one) and the button that
// Enter presses there.
struct PageKeys {
    ui::WizardPage* page;
    // The control expected to hold the focus when the page opens.
    HWND first;
    // The expected value of pressed after Enter.
    const char* enter;
};

// A radio group offers its checked item, which is where the focus lands in a group. The order
// follows the wizard, page 9 before page 8. Welcome has no input, so its Next button counts as
// first.
std::vector<PageKeys> KeysOfEachPage(TMainForm& f) {
    const ui::RadioGroup& mode = f.Source.JvRadioGroupMode;
    const ui::RadioGroup& xorg = f.BootOptions.JvRadioGroupXOrg;
    return {
        {&f.JvWizardInteriorPage1, f.JvWizard1.ButtonOf(WizardButton::Next).Handle(),
         "Next on Welcome"},
        {&f.JvWizardInteriorPage2, mode.ItemHandle(mode.ItemIndex()), "Next on Select source"},
        {&f.JvWizardInteriorPage3, f.AddModules.JvDriveCombo2.Handle(), "Next on Add modules"},
        // Its drive list is greyed: the user stays on the source's drive.
        {&f.JvWizardInteriorPage4, f.RemoveModules.JvDirectoryListBox1.Handle(),
         "Next on Remove modules"},
        {&f.JvWizardInteriorPage5, xorg.ItemHandle(xorg.ItemIndex()),
         "Next on Modify boot options"},
        {&f.JvWizardInteriorPage6, f.Build.JvComboEditNewISOName.Field().Handle(),
         "Next on Create Kelvra"},
        {&f.JvWizardInteriorPage7, f.Burn.JvComboBoxDevice.Handle(), "Next on Burn Kelvra"},
        {&f.JvWizardInteriorPage9, f.Usb.JvDriveComboUSB.Handle(), "Next on Create Kelvra stick"},
        {&f.JvWizardInteriorPage8, f.Last.JvCheckBoxShutDown.Handle(), "Finish"},
    };
}

TEST(RazovivFrame, EachPageOpensOnItsFirstInputWhereEnterPressesTheDefaultButton) {
    KeyboardWizard w;
    ASSERT_TRUE(w.started);
    ASSERT_TRUE(w.active);
    for (const PageKeys& k : KeysOfEachPage(*w.form)) {
        SCOPED_TRACE(k.page->Caption());
        w.Reach(*k.page, true);
        // The page puts the focus on its first input when shown.
        EXPECT_EQ(GetFocus(), k.first);
        PressKey(VK_RETURN);
        EXPECT_EQ(w.pressed, k.enter);
        // The stop set by the replaced handler keeps the page active.
        EXPECT_EQ(w.Active(), k.page);

        // A greyed default button is not pressed by Enter either.
        w.Reach(*k.page, false);
        PressKey(VK_RETURN);
        EXPECT_EQ(w.pressed, "");
        EXPECT_EQ(w.Active(), k.page);
    }
    // No message box may appear along the way.
    EXPECT_TRUE(w.prompts.messages.empty());
}

TEST(RazovivFrame, EscapeIsTheCloseRequestOnEveryPageAndInALog) {
    KeyboardWizard w;
    ASSERT_TRUE(w.started);
    ASSERT_TRUE(w.active);
    TMainForm& f = *w.form;
    // With No queued, Escape must ask the close question exactly once and leave the page, its
    // window and the processes as they were.
    auto escapeAsksToClose = [&](ui::WizardPage& page) {
        w.prompts.messages.clear();
        w.prompts.messageAnswers = {IDNO};
        PressKey(VK_ESCAPE);
        ASSERT_EQ(w.prompts.messages.size(), 1u);
        EXPECT_EQ(w.prompts.messages[0].text, "Close the Kelvra creator wizard?");
        // "No" keeps everything as it was.
        EXPECT_TRUE(IsWindow(page.Handle()));
        EXPECT_EQ(w.Active(), &page);
        EXPECT_TRUE(w.kills.empty());
    };
    for (const PageKeys& k : KeysOfEachPage(f)) {
        SCOPED_TRACE(k.page->Caption());
        w.Reach(*k.page, true);
        escapeAsksToClose(*k.page);
    }

    // A log keeps Enter for itself; its Escape reaches the form (not its page, which a
    // multi-line edit would close).
    const struct {
        ui::WizardPage* page;
        ui::LogView* log;
    } logs[] = {{&f.JvWizardInteriorPage6, &f.Build.MemoCreateISO},
                {&f.JvWizardInteriorPage7, &f.Burn.MemoBurnISO},
                {&f.JvWizardInteriorPage9, &f.Usb.MemoCreateUSB}};
    for (const auto& l : logs) {
        SCOPED_TRACE(l.page->Caption());
        w.Reach(*l.page, true);
        // The focus is put in the log by hand, as a user's click would.
        SetFocus(l.log->Handle());
        PressKey(VK_RETURN);
        // Enter inside the log does not press the page's default button.
        EXPECT_EQ(w.pressed, "");
        escapeAsksToClose(*l.page);
    }

    // "Yes" closes, on the last page too, where Cancel is not shown.
    w.Reach(f.JvWizardInteriorPage8, true);
    // Yes now: the kill hooks are called, the tools first and then the program.
    w.prompts.messageAnswers = {IDYES};
    PressKey(VK_ESCAPE);
    EXPECT_EQ(w.kills, (std::vector<std::string>{"started processes", "program"}));
    // Removes the quit the close posted; the result is not needed.
    QuitRequested();
}

TEST(RazovivFrame, TabGoesThroughEachPageInReadingOrderThenTheButtonBar) {
    KeyboardWizard w;
    ASSERT_TRUE(w.started);
    ASSERT_TRUE(w.active);
    TMainForm& f = *w.form;
    // A radio group's tab stop is its checked item.
    auto checked = [](const ui::RadioGroup& g) { return g.ItemHandle(g.ItemIndex()); };
    // A browse field is two stops: its edit, then its button.
    auto field = [](ui::BrowseField& b) {
        return std::vector<HWND>{b.Field().Handle(), b.BrowseButton().Handle()};
    };
    const razoviv::BootOptionsPage& b = f.BootOptions;
    const struct {
        ui::WizardPage* page;
        std::vector<HWND> order;
    } table[] = {
        {&f.JvWizardInteriorPage1, {}},
        {&f.JvWizardInteriorPage2,
         {checked(f.Source.JvRadioGroupMode), f.Source.JvDriveComboCDROM.Handle(),
          field(f.Source.JvFilenameEditISOFilename)[0],
          field(f.Source.JvFilenameEditISOFilename)[1], f.Source.JvXPButtonMount.Handle(),
          f.Source.JvXPButtonUMount.Handle(), f.Source.JvXPButtonuMountAll.Handle(),
          f.Source.JvXPButtonBurnThisISO.Handle(), f.Source.JvXPButtonISOToUSB.Handle()}},
        {&f.JvWizardInteriorPage3,
         {f.AddModules.JvDriveCombo2.Handle(), f.AddModules.EditFolderPath.Handle(),
          f.AddModules.JvDirectoryListBox2.Handle(),
          f.AddModules.JvFileListBox2.Handle(), f.AddModules.JvXPButtonAdd.Handle(),
          f.AddModules.JvXPButtonOopsAdd.Handle(),
          // The tab's list lies over the tabs, which frame it, and comes first.
          f.AddModules.JvListBoxModules.Handle(), f.AddModules.JvListBoxOptional.Handle(),
          f.AddModules.JvListBoxExtra.Handle(), f.AddModules.JvPageControl1.Handle()}},
        {&f.JvWizardInteriorPage4,
         {f.RemoveModules.JvDriveCombo1.Handle(), f.RemoveModules.JvDirectoryListBox1.Handle(),
          f.RemoveModules.JvFileListBox1.Handle(), f.RemoveModules.JvXPButtonRemove.Handle(),
          f.RemoveModules.JvXPButtonOopsRemove.Handle(), f.RemoveModules.JvListBox1.Handle()}},
        // Column by column: Xorg, hardware, the passwords, CD and boot options; then the row
        // below.
        {&f.JvWizardInteriorPage5,
         {checked(b.JvRadioGroupXOrg),
          b.CheckBoxNoHotplug.Handle(),
          b.CheckBoxNoDMA.Handle(),
          b.CheckBoxNoAGP.Handle(),
          b.CheckBoxNoPCMCIA.Handle(),
          b.CheckBoxNoCD.Handle(),
          b.CheckBoxNoHD.Handle(),
          b.CheckBoxNoSound.Handle(),
          b.CheckBoxRootPasswordAsk.Handle(),
          b.CheckBoxRootPassWord.Handle(),
          b.CheckBoxAsk.Handle(),
          b.CheckBoxWebconfigPassword.Handle(),
          b.CheckBoxCopyToRam.Handle(),
          b.CheckBoxfloppy.Handle(),
          b.CheckBoxDebug.Handle(),
          b.CheckBoxNoGuest.Handle(),
          b.JvEditCustom.Handle(),
          field(f.BootOptions.JvFilenameEditWallpaper)[0],
          field(f.BootOptions.JvFilenameEditWallpaper)[1],
          field(f.BootOptions.JvDirectoryRootCopy)[0],
          field(f.BootOptions.JvDirectoryRootCopy)[1],
          b.EditBootLine.Handle()}},
        {&f.JvWizardInteriorPage6,
         {field(f.Build.JvComboEditNewISOName)[0], field(f.Build.JvComboEditNewISOName)[1],
          f.Build.JvXPButton1.Handle(), f.TestBoot.ButtonTestBoot.Handle(),
          f.TestBoot.ButtonTestBootStick.Handle(), f.Build.MemoCreateISO.Handle()}},
        {&f.JvWizardInteriorPage7,
         {f.Burn.JvComboBoxDevice.Handle(), f.Burn.JvComboBoxSpeed.Handle(),
          checked(f.Burn.JvRadioGroupBurnFree), checked(f.Burn.JvRadioGroupOverburn),
          f.Burn.JvCheckBoxErase.Handle(), f.Burn.JvXPButtonBurn.Handle(), f.Burn.verify.Handle(),
          f.Burn.MemoBurnISO.Handle()}},
        {&f.JvWizardInteriorPage9,
         {f.Usb.JvDriveComboUSB.Handle(), f.Usb.JvXPButtonCreateUSB.Handle(), f.Usb.verify.Handle(),
          f.Usb.MemoCreateUSB.Handle()}},
        {&f.JvWizardInteriorPage8,
         {f.Last.JvCheckBoxShutDown.Handle(), f.TestBoot.ButtonLastTestBoot.Handle(),
          f.TestBoot.ButtonLastTestBootStick.Handle()}},
    };
    // After the page: the bar, left to right.
    std::vector<HWND> bar{f.JvXPButtonOpenProject.Handle(), f.JvXPButtonSaveProject.Handle()};
    for (WizardButton button :
         {WizardButton::Start, WizardButton::Last, WizardButton::Back, WizardButton::Next,
          WizardButton::Finish, WizardButton::Cancel, WizardButton::Help})
        bar.push_back(w.ButtonWindow(button));
    // Only visible, enabled controls take the focus with Tab, so hidden bar buttons and greyed
    // inputs are dropped from the expected order.
    auto reachable = [](HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); };
    for (const auto& row : table) {
        SCOPED_TRACE(row.page->Caption());
        w.Reach(*row.page, true);
        std::vector<HWND> expected;
        // The cast gives both items of the braced list the same pointer type.
        for (const std::vector<HWND>* part :
             {&row.order, static_cast<const std::vector<HWND>*>(&bar)})
            std::copy_if(part->begin(), part->end(), std::back_inserter(expected), reachable);
        // Even a page with no input has its bar buttons, so an empty list means nothing can take
        // the focus.
        ASSERT_FALSE(expected.empty());
        // Tab from the first expected control must visit the rest in order and come back to the
        // first.
        SetFocus(expected.front());
        std::vector<HWND> seen{FocusedControl()};
        // Allowing two presses beyond the expected count ends the loop when the cycle never
        // returns. That leaves seen longer than expected, so the comparison fails.
        for (size_t i = 0; i < expected.size() + 2; ++i) {
            PressKey(VK_TAB);
            // Returning to the starting control closes the cycle.
            if (FocusedControl() == seen.front())
                break;
            seen.push_back(FocusedControl());
        }
        EXPECT_EQ(seen, expected);
    }
}

// The mnemonic letters that the visible controls of the active page and of the wizard's
// frame offer: each must lead to one control only.
std::vector<std::pair<wchar_t, HWND>> Mnemonics(HWND form) {
    // Collects, upper-cased, the first mnemonic of each visible button or static under the form.
    // EnumChildWindows walks all descendants, and IsWindowVisible is false under a hidden parent,
    // so only the active page and the frame count.
    std::vector<std::pair<wchar_t, HWND>> found;
    EnumChildWindows(
        form,
        [](HWND hwnd, LPARAM lp) -> BOOL {
            if (!IsWindowVisible(hwnd))
                return TRUE;
            wchar_t text[256] = {};
            GetWindowTextW(hwnd, text, 256);
            // WM_GETDLGCODE tells buttons and statics from edits and lists, whose text is content
            // rather than a caption.
            const UINT code = static_cast<UINT>(SendMessageW(hwnd, WM_GETDLGCODE, 0, 0));
            if (!(code & (DLGC_BUTTON | DLGC_STATIC)))
                return TRUE;
            for (const wchar_t* p = text; *p; ++p) {
                // A doubled && is a literal ampersand and is skipped whole.
                if (p[0] == L'&' && p[1] == L'&') {
                    ++p;
                } else if (p[0] == L'&' && p[1]) {
                    reinterpret_cast<std::vector<std::pair<wchar_t, HWND>>*>(lp)->push_back(
                        {static_cast<wchar_t>(towupper(p[1])), hwnd});
                    break;
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(RazovivFrame, MnemonicsAreUniqueOnEachPageAndLeadToTheirControls) {
    KeyboardWizard w;
    ASSERT_TRUE(w.started);
    ASSERT_TRUE(w.active);
    TMainForm& f = *w.form;
    // Every button of the bar shown, so that a page's letters are held against all of them.
    for (const PageKeys& k : KeysOfEachPage(f)) {
        SCOPED_TRACE(k.page->Caption());
        w.Reach(*k.page, true);
        // Every bar button is made visible so a page's letters are checked against all of them,
        // not just those the page shows.
        for (int i = 0; i < ui::kWizardButtonCount; ++i)
            f.JvWizard1.ButtonOf(static_cast<WizardButton>(i)).SetVisible(true);
        std::map<wchar_t, HWND> letters;
        // emplace fails on a letter already seen, which fails the test for that duplicate.
        for (const auto& [letter, hwnd] : Mnemonics(f.Handle()))
            EXPECT_TRUE(letters.emplace(letter, hwnd).second)
                << "&" << static_cast<char>(letter) << " twice";
        w.Reach(*k.page, true); // the bar as the page has it
    }

    // Alt and the letter of a frame or label lead into the field it names; a button's is a
    // press.
    const struct {
        ui::WizardPage* page;
        wchar_t letter;
        HWND focus;
    } leads[] = {
        {&f.JvWizardInteriorPage2, L'R', f.Source.JvDriveComboCDROM.Handle()},
        {&f.JvWizardInteriorPage5, L'D', f.BootOptions.CheckBoxNoHotplug.Handle()},
        {&f.JvWizardInteriorPage5, L'U', f.BootOptions.JvEditCustom.Handle()},
        {&f.JvWizardInteriorPage5, L'M', f.BootOptions.JvDirectoryRootCopy.Field().Handle()},
        {&f.JvWizardInteriorPage6, L'M', f.Build.JvComboEditNewISOName.Field().Handle()},
        {&f.JvWizardInteriorPage7, L'R', f.Burn.JvComboBoxDevice.Handle()},
        {&f.JvWizardInteriorPage7, L'P', f.Burn.JvComboBoxSpeed.Handle()},
        {&f.JvWizardInteriorPage9, L'R', f.Usb.JvDriveComboUSB.Handle()},
    };
    // A letter may recur on different pages (R on three, M on two); it only has to be unique
    // within one page.
    for (const auto& l : leads) {
        SCOPED_TRACE(l.page->Caption() + " Alt+" + static_cast<char>(l.letter));
        w.Reach(*l.page, true);
        // The focus starts on Cancel, so any move to the expected control comes from the key.
        SetFocus(f.JvWizard1.ButtonOf(WizardButton::Cancel).Handle());
        PressKey(l.letter, true);
        EXPECT_EQ(FocusedControl(), l.focus);
        EXPECT_EQ(w.Active(), l.page);
    }
    w.Reach(f.JvWizardInteriorPage8, true);
    ASSERT_FALSE(f.Last.JvCheckBoxShutDown.Checked());
    // The shutdown box's caption marks W, so Alt+W toggles it.
    PressKey(L'W', true);
    EXPECT_TRUE(f.Last.JvCheckBoxShutDown.Checked());
    // N belongs to Next, which the last page hides, so nothing runs.
    PressKey(L'N', true);
    EXPECT_EQ(w.pressed, "");
    w.Reach(f.JvWizardInteriorPage3, true);
    // On an interior page Alt+N presses Next through the replaced handler.
    PressKey(L'N', true);
    EXPECT_EQ(w.pressed, "Next on Add modules");
}

TEST(RazovivFrame, AfterTheMessageAboutTheMissingNameTypingGoesIntoTheNameField) {
    KeyboardWizard w;
    ASSERT_TRUE(w.started);
    ASSERT_TRUE(w.active);
    TMainForm& f = *w.form;
    // Next and Finish are greyed while Back stays usable, so Back's letter is live while the name
    // is typed.
    w.Reach(f.JvWizardInteriorPage6, false);
    f.JvWizardInteriorPage6.SetButtonEnabled(WizardButton::Back, true);
    // An empty name makes Create ISO refuse with a message.
    f.Build.JvComboEditNewISOName.SetFileName("");
    f.Build.JvXPButton1.SetEnabled(true);
    // Create ISO pressed from the keyboard, as a focused button takes Enter.
    f.Build.JvXPButton1.Focus();
    PressKey(VK_RETURN);
    ASSERT_EQ(w.prompts.messages.size(), 1u);
    EXPECT_EQ(w.prompts.messages[0].text, "Please select a new ISO filename first!");
    // After the message the focus sits in the name field.
    EXPECT_EQ(GetFocus(), f.Build.JvComboEditNewISOName.Field().Handle());
    // A name that begins with the letter of "< &Back" is typed, not a step back.
    for (WORD key : {WORD('B'), WORD('X')})
        PressKey(key);
    // Plain B and X, pressed without Shift, arrive as lower-case text in the field instead of
    // acting as Back's letter.
    EXPECT_EQ(f.Build.JvComboEditNewISOName.FileName(), "bx");
    EXPECT_EQ(w.Active(), &f.JvWizardInteriorPage6);
    // The pressed record stays empty: no Next ran.
    EXPECT_EQ(w.pressed, "");
}

} // namespace
