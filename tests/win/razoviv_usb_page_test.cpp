// The stick page in-process: the warning as it follows the drive list and the ways into the
// page, the expert switch, the refusals, and the format gate answered through the seam.
#include "razoviv_startup_fixture.h"

#include "Bridge.h"
#include "razoviv/usb/FormatGate.h"
#include "razoviv/usb/KeptDrives.h"
#include "razoviv/usb/StickEntryRules.h"
#include "support/Pump.h"
#include "ui/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>
#include <thread>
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

const std::vector<std::string> kAllTools = {"isolinux.bin", "Mkisofs.exe", "cdrecord.exe",
                                            "syslinux.exe"};

// The workspace on a drive of the test's own.
struct WorkspaceOnDrive {
    explicit WorkspaceOnDrive(char letter)
        : drive(letter), temp(drive.Root() + "Temp"), tmpVar(L"TMP", temp), tempVar(L"TEMP", temp) {
        CreateDirectoryW(Widen(temp).c_str(), nullptr);
    }
    PrefixDrive drive;
    std::string temp;
    EnvironmentGuard tmpVar, tempVar;
};

// A drive as the stick list should name it: what the system reports of it, in the list's form.
std::string Entry(char letter) {
    const std::wstring root = std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
    wchar_t label[MAX_PATH + 1]{};
    razoviv::DriveFacts facts{letter, "", std::nullopt};
    if (GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr,
                              nullptr, 0))
        facts.label = Narrow(label);
    ULARGE_INTEGER total{};
    if (GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, nullptr))
        facts.capacity = total.QuadPart;
    return razoviv::DriveEntryText(facts);
}

// A wizard with every tool, removable drives at the letters asked for, and its workspace
// on W:.
struct UsbWizard {
    explicit UsbWizard(std::vector<char> removable, std::vector<std::string> arguments = {})
        : workspace('W'), folder(kAllTools) {
        for (char letter : removable)
            sticks.push_back(std::make_unique<PrefixDrive>(letter, DRIVE_REMOVABLE));
        started = std::make_unique<StartedForm>(folder, std::move(arguments));
    }
    bool Ready() const {
        return workspace.drive.Defined() && started->started &&
               std::all_of(sticks.begin(), sticks.end(), [](auto& d) { return d->Defined(); });
    }
    TMainForm& Form() { return *started->form; }
    test::TestPrompter& Prompts() { return started->prompts; }
    // As the user picks a drive: the list's own notification reaches the page.
    void Choose(char letter) {
        ui::DriveCombo& list = Form().Usb.JvDriveComboUSB;
        ASSERT_TRUE(list.SetDrive(letter)) << letter;
        SendMessageW(GetParent(list.Handle()), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(list.Handle()), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list.Handle()));
    }
    // Next from the burn page.
    void EnterByNext() {
        ASSERT_TRUE(Form().JvWizard1.SetActivePage(Form().JvWizardInteriorPage7));
        Form().JvWizard1.Next();
        ASSERT_EQ(Form().JvWizard1.ActivePage(), &Form().JvWizardInteriorPage9);
    }
    bool WarningShown() { return Form().Usb.JvBehaviorLabelUSBWarning.Visible(); }
    // The warning for the drive, naming it as the list does.
    static std::string Warning(char letter) {
        return "Please be aware that all data on your USB drive (" + Entry(letter) +
               ") will be removed !";
    }
    std::string WarningText() { return Form().Usb.JvBehaviorLabelUSBWarning.Text(); }

    WorkspaceOnDrive workspace;
    ProgramFolder folder;
    std::vector<std::unique_ptr<PrefixDrive>> sticks;
    std::unique_ptr<StartedForm> started;
};

TEST(UsbPage, WarningFollowsTheDriveList) {
    UsbWizard w({'R', 'S'});
    ASSERT_TRUE(w.Ready());
    EXPECT_EQ(w.Form().Usb.MemoCreateUSB.Hint(), "W:\\KelvraTemp\\CreateUSB.log");
    EXPECT_FALSE(w.WarningShown());
    w.Choose('S');
    EXPECT_TRUE(w.WarningShown());
    EXPECT_EQ(w.WarningText(), w.Warning('S'));
    EXPECT_TRUE(w.Form().Usb.JvBehaviorLabelUSBWarning.Blinking());
    w.Choose('R');
    EXPECT_EQ(w.WarningText(), w.Warning('R'));
}

TEST(UsbPage, EntriesNameEachDriveBySize) {
    // Wine reports no label for a drive that lies in a folder; the entry with a label is the
    // rule's, tested natively.
    UsbWizard w({'R', 'S'});
    ASSERT_TRUE(w.Ready());
    ULARGE_INTEGER total{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"R:\\", nullptr, &total, nullptr));
    const std::string sizeR = razoviv::ByteSizeText(total.QuadPart);
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"S:\\", nullptr, &total, nullptr));
    const std::string sizeS = razoviv::ByteSizeText(total.QuadPart);
    ui::DriveCombo& list = w.Form().Usb.JvDriveComboUSB;
    std::vector<std::string> entries;
    for (int i = 0; i < static_cast<int>(SendMessageW(list.Handle(), CB_GETCOUNT, 0, 0)); ++i) {
        wchar_t text[256]{};
        SendMessageW(list.Handle(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(Narrow(text));
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"R: " + sizeR, "S: " + sizeS}));
    // The letter comes from the entry chosen, and the warning names the entry.
    w.Choose('S');
    EXPECT_EQ(list.Drive(), 'S');
    EXPECT_EQ(w.WarningText(),
              "Please be aware that all data on your USB drive (S: " + sizeS + ") will be removed !");
}

TEST(UsbPage, EnteringByNextWarnsOnlyAboutAnAcceptableDrive) {
    UsbWizard w({'A', 'R'});
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(w.Form().Usb.JvDriveComboUSB.SetDrive('A'));
    w.EnterByNext();
    EXPECT_FALSE(w.WarningShown());
    // The list itself warns about any drive; Create USB Stick refuses A.
    w.Choose('A');
    EXPECT_TRUE(w.WarningShown());
    EXPECT_EQ(w.WarningText(), w.Warning('A'));
    w.Form().Usb.JvXPButtonCreateUSB.Click();
    ASSERT_EQ(w.Prompts().messages.size(), 1u);
    EXPECT_EQ(w.Prompts().messages[0].text, "Drive A:\\ is not a valid USB drive!");
    EXPECT_EQ(w.Prompts().messages[0].caption, "Kelvra creator");
    EXPECT_EQ(w.Prompts().messages[0].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_TRUE(w.Prompts().dialogs.empty());

    w.Form().Usb.JvBehaviorLabelUSBWarning.SetVisible(false);
    ASSERT_TRUE(w.Form().Usb.JvDriveComboUSB.SetDrive('R'));
    w.EnterByNext();
    EXPECT_TRUE(w.WarningShown());
    EXPECT_EQ(w.WarningText(), w.Warning('R'));
}

TEST(UsbPage, ShortcutLocksBackAndWarnsOnlyAboutAnAcceptableDrive) {
    UsbWizard w({'B', 'R'});
    ASSERT_TRUE(w.Ready());
    TMainForm& f = w.Form();
    f.SourceMode = razoviv::smFileDisk;
    ASSERT_TRUE(f.Usb.JvDriveComboUSB.SetDrive('B'));
    f.JvXPButtonISOToUSBClick();
    EXPECT_EQ(f.JvWizard1.ActivePage(), &f.JvWizardInteriorPage9);
    EXPECT_FALSE(f.JvWizardInteriorPage9.ButtonEnabled(WizardButton::Back));
    EXPECT_EQ(f.SourceDrive, f.MountDrive);
    EXPECT_FALSE(w.WarningShown());

    ASSERT_TRUE(f.Usb.JvDriveComboUSB.SetDrive('R'));
    f.JvXPButtonISOToUSBClick();
    EXPECT_TRUE(w.WarningShown());
    EXPECT_EQ(w.WarningText(), w.Warning('R'));
}

// A drive letter of the prefix at a given Unix folder, taken away again at the end. Used only
// to see what the stick page offers: nothing is ever written there.
class UnixFolderDrive {
  public:
    UnixFolderDrive(char letter, const std::string& unixPath) : letter_(letter) {
        defined_ = !test::DriveInUse(letter) &&
                   bridge::DefineUnixDrive(letter, DRIVE_FIXED, unixPath) &&
                   test::DriveInUse(letter);
    }
    ~UnixFolderDrive() {
        if (defined_)
            bridge::DefineUnixDrive(letter_, DRIVE_NO_ROOT_DIR, {});
    }
    bool Defined() const { return defined_; }

  private:
    char letter_;
    bool defined_ = false;
};

// HOME as the Unix side has it, asked of a shell.
std::string UnixHome(const test::TempFolder& scratch) {
    const std::string out = bridge::UnixPathOf(scratch.path()).value_or("") + "/home.txt";
    bridge::RunUnixProgram("/bin/sh", {"-c", "printf %s \"$HOME\" >\"$1\"", "sh", out});
    return ReadBytes(scratch.path() + "home.txt").value_or("");
}

bool Offered(TMainForm& f, char letter) {
    std::vector<char> drives = f.Usb.JvDriveComboUSB.Drives();
    return std::find(drives.begin(), drives.end(), letter) != drives.end();
}

TEST(UsbPage, ExpertSwitchOffersFixedDrivesButNeverTheSystemsOrTheWizardsOwn) {
    PrefixDrive fixed('F', DRIVE_FIXED);
    ASSERT_TRUE(fixed.Defined());
    test::TempFolder scratch;
    const std::string home = UnixHome(scratch);
    ASSERT_FALSE(home.empty());
    ASSERT_NE(home, "/");
    // The whole file system and the home, under letters of their own, and a folder that
    // holds the home.
    UnixFolderDrive root('G', "/"), homeDrive('H', home),
        aboveHome('I', home.substr(0, home.find_last_of('/')).empty()
                           ? std::string("/")
                           : home.substr(0, home.find_last_of('/')));
    ASSERT_TRUE(root.Defined() && homeDrive.Defined() && aboveHome.Defined());
    {
        UsbWizard plain({'R'});
        ASSERT_TRUE(plain.Ready());
        std::vector<char> drives = plain.Form().Usb.JvDriveComboUSB.Drives();
        EXPECT_EQ(drives, std::vector<char>{'R'});
    }
    UsbWizard w({'R'}, {"-expert"});
    ASSERT_TRUE(w.Ready());
    TMainForm& f = w.Form();
    ASSERT_TRUE(f.ExpertMode());
    EXPECT_TRUE(Offered(f, 'F'));
    EXPECT_TRUE(Offered(f, 'R'));
    struct Kept {
        char letter;
        const char* what;
    } kept[] = {
        {f.SystemDrive, "the system drive"},
        {f.WorkDir[0], "the workspace's drive"},
        {f.ProgramFolder()[0], "the program's drive"},
        {'G', "the Unix root"},
        {'H', "the home"},
        {'I', "the folder above the home"},
    };
    for (const Kept& k : kept) {
        EXPECT_FALSE(Offered(f, k.letter)) << k.what;
        EXPECT_TRUE(f.IsKeptStickTarget(k.letter)) << k.what;
    }
    // Wine's own Z: is the root in a default prefix.
    if (bridge::UnixPathOf("Z:\\") == "/") {
        EXPECT_FALSE(Offered(f, 'Z'));
    }
    EXPECT_EQ(razoviv::WineUnixHome(), home);

    // A drive that becomes the image's drive after the list was read is refused at the press.
    w.EnterByNext();
    ASSERT_TRUE(f.Usb.JvDriveComboUSB.SetDrive('F'));
    f.Build.JvComboEditNewISOName.SetFileName("F:\\new.iso");
    WriteBytes("F:\\data.txt", "keep me");
    f.Usb.JvXPButtonCreateUSB.Click();
    ASSERT_EQ(w.Prompts().messages.size(), 1u);
    EXPECT_EQ(w.Prompts().messages[0].text, "Drive F:\\ is not a valid USB drive!");
    EXPECT_TRUE(w.Prompts().dialogs.empty());
    EXPECT_EQ(ReadBytes("F:\\data.txt"), "keep me");
}

TEST(UsbPage, StickWithWindowsTracesIsRefusedAndLeftAlone) {
    UsbWizard w({'R'});
    ASSERT_TRUE(w.Ready());
    CreateDirectoryW(L"R:\\WINDOWS", nullptr);
    WriteBytes("R:\\data.txt", "keep me");
    w.EnterByNext();
    w.Form().Usb.JvXPButtonCreateUSB.Click();
    ASSERT_EQ(w.Prompts().messages.size(), 1u);
    EXPECT_EQ(w.Prompts().messages[0].text,
              "Microsoft Windows or parts of it seems to be installed on drive R: \r\n"
              "Please select another drive or erase it manually first.");
    EXPECT_TRUE(w.Prompts().dialogs.empty());
    EXPECT_FALSE(test::FileExists(w.Form().CreateUsbBatchFile));
    EXPECT_EQ(ReadBytes("R:\\data.txt"), "keep me");
    EXPECT_TRUE(w.WarningShown());
    EXPECT_TRUE(w.Form().JvWizardInteriorPage9.ButtonEnabled(WizardButton::Next));
}

TEST(UsbPage, NoDriveToChooseIsRefused) {
    UsbWizard w({});
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(w.Form().Usb.JvDriveComboUSB.Drives().empty());
    w.Form().Usb.JvXPButtonCreateUSB.Click();
    ASSERT_EQ(w.Prompts().messages.size(), 1u);
    EXPECT_EQ(w.Prompts().messages[0].text, "Please select a valid USB drive!");
}

TEST(UsbPage, NoImageToCopyStopsBeforeTheFormat) {
    UsbWizard w({'R'});
    ASSERT_TRUE(w.Ready());
    ASSERT_EQ(w.Form().SourceDrive, '\0');
    w.EnterByNext();
    w.Form().Usb.JvXPButtonCreateUSB.Click();
    ASSERT_EQ(w.Prompts().messages.size(), 1u);
    EXPECT_EQ(w.Prompts().messages[0].text, "Please select a new ISO filename first!");
    EXPECT_TRUE(w.Prompts().dialogs.empty());
    EXPECT_TRUE(w.WarningShown());
}

std::vector<std::string> RootEntries(char letter) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((std::wstring(1, letter) + L":\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name = Narrow(data.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

TEST(UsbFormatGate, EmptyingTheDriveRemovesHiddenSystemAndReadOnlyEntries) {
    const char letter = test::FreeDriveLetter();
    PrefixDrive stick(letter, DRIVE_REMOVABLE);
    ASSERT_TRUE(stick.Defined()) << letter;
    const std::string root = stick.Root();
    CreateDirectoryW(Widen(root + "tree").c_str(), nullptr);
    CreateDirectoryW(Widen(root + "tree\\deeper").c_str(), nullptr);
    CreateDirectoryW(Widen(root + "empty").c_str(), nullptr);
    for (const char* path : {"plain.txt", "hidden.sys", "tree\\ro.txt", "tree\\deeper\\x.bin"})
        WriteBytes(root + path, "x");
    SetFileAttributesW(Widen(root + "hidden.sys").c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    SetFileAttributesW(Widen(root + "tree\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(Widen(root + "tree").c_str(),
                       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);

    razoviv::EmptyDriveRoot(letter);

    EXPECT_EQ(RootEntries(letter), std::vector<std::string>{});
    EXPECT_TRUE(test::FileExists(root));
}

TEST(UsbFormatGate, EmptyingRemovesLinksAsLinksAndNeverTouchesWhatTheyPointAt) {
    const char letter = test::FreeDriveLetter();
    PrefixDrive stick(letter, DRIVE_REMOVABLE);
    ASSERT_TRUE(stick.Defined()) << letter;
    // Outside the stick: a folder with files, and a file.
    test::TempFolder outside;
    const std::string precious = outside.Sub("precious");
    WriteBytes(precious + "a.txt", "keep me");
    WriteBytes(outside.path() + "b.txt", "keep me too");
    const std::string root = stick.Root();
    CreateDirectoryW(Widen(root + "tree").c_str(), nullptr);
    WriteBytes(root + "tree\\x.txt", "x");
    const std::string stickUnix = bridge::UnixPathOf(root).value_or("");
    const std::string preciousUnix = bridge::UnixPathOf(precious).value_or("");
    const std::string fileUnix = bridge::UnixPathOf(outside.path() + "b.txt").value_or("");
    ASSERT_FALSE(stickUnix.empty() || preciousUnix.empty() || fileUnix.empty());
    const std::string at = stickUnix + (stickUnix.back() == '/' ? "" : "/");
    for (const auto& [target, link] :
         std::vector<std::pair<std::string, std::string>>{{preciousUnix, at + "folder-link"},
                                                          {fileUnix, at + "file-link"},
                                                          {preciousUnix, at + "tree/deep-link"},
                                                          {"/nowhere", at + "dangling"}})
        ASSERT_EQ(bridge::RunUnixProgram("/bin/ln", {"-s", target, link}), 0) << link;
    ASSERT_TRUE(test::FileExists(root + "folder-link\\a.txt")) << "the link leads out of the stick";

    razoviv::EmptyDriveRoot(letter);

    EXPECT_EQ(ReadBytes(precious + "a.txt"), "keep me");
    EXPECT_EQ(ReadBytes(outside.path() + "b.txt"), "keep me too");
    const std::string listing = outside.path() + "listing.txt";
    // What the Unix side still sees on the stick, links included.
    bridge::RunUnixProgram("/bin/sh", {"-c", "ls -A \"$1\" >\"$2\"", "sh", stickUnix,
                                       bridge::UnixPathOf(listing).value_or("")});
    EXPECT_EQ(ReadBytes(listing), "");
    EXPECT_EQ(RootEntries(letter), std::vector<std::string>{});
}

// Presses a button of the dialog with that caption from another thread, as a user would,
// once the dialog is up.
class DialogPresser {
  public:
    DialogPresser(std::wstring caption, int buttonId)
        : thread_([this, caption, buttonId] {
              for (int i = 0; i < 400 && !done_; ++i) {
                  HWND dialog = FindWindowW(L"#32770", caption.c_str());
                  if (dialog && IsWindowVisible(dialog)) {
                      quickChecked_ = IsDlgButtonChecked(dialog, 100) == BST_CHECKED;
                      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, buttonId)));
                      pressed_ = true;
                      return;
                  }
                  Sleep(50);
              }
          }) {}
    ~DialogPresser() {
        done_ = true;
        thread_.join();
    }
    bool Pressed() const { return pressed_; }
    bool QuickChecked() const { return quickChecked_; }

  private:
    std::atomic<bool> done_{false}, pressed_{false}, quickChecked_{false};
    std::thread thread_;
};

TEST(UsbFormatGate, UnderWineOurDialogStartEmptiesTheDriveCloseLeavesIt) {
    ASSERT_TRUE(razoviv::RunningUnderWine());
    const char letter = test::FreeDriveLetter();
    PrefixDrive stick(letter, DRIVE_REMOVABLE);
    ASSERT_TRUE(stick.Defined()) << letter;
    const std::wstring caption = L"Format " + std::wstring(1, letter) + L":";
    ui::Application::Instance().Initialize();
    WriteBytes(stick.Root() + "data.txt", "x");
    {
        DialogPresser close(caption, IDCANCEL);
        EXPECT_FALSE(razoviv::ShowFormatDialog(nullptr, letter));
        EXPECT_TRUE(close.Pressed());
        EXPECT_TRUE(close.QuickChecked());
    }
    EXPECT_EQ(RootEntries(letter), std::vector<std::string>{"data.txt"});
    {
        DialogPresser start(caption, IDOK);
        EXPECT_TRUE(razoviv::ShowFormatDialog(nullptr, letter));
        EXPECT_TRUE(start.Pressed());
    }
    EXPECT_EQ(RootEntries(letter), std::vector<std::string>{});
}

} // namespace
} // namespace kelvra
