// The wizard's start-up in-process: required and optional tools laid out per case, the
// workspace on the temporary folder's drive, the mount letter, the switch and the source type.
#include "razoviv_startup_fixture.h"
#include "support/Pump.h"

#include "razoviv/shell/StartupRules.h"
#include "common/SystemInfo.h"
#include "ui/Application.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>

#include <optional>
#include <string>
#include <vector>

namespace kelvra {
namespace {

using razoviv::smCdRom;
using razoviv::smDaemonTools;
using razoviv::smFileDisk;
using razoviv::TMainForm;
using test::EnvironmentGuard;
using test::PrefixDrive;
using test::PrefixFile;
using test::ProgramFolder;
using test::ReadBytes;
using test::StartedForm;

// The two files a start cannot do without; the missing-file message names them together with
// KelvraRazoviv.exe, and every case adds its optional tools to this list.
const std::vector<std::string> kRequired = {"isolinux.bin", "Mkisofs.exe"};
// In the tool cases the FileDisk image type is offered only when this driver exists and
// FileDisk.exe lies in the program folder; either one alone leaves it greyed.
constexpr const char* kFileDiskDriver = R"(C:\windows\system32\drivers\Filedisk.sys)";
// Start-up reports this path as DaemonToolsExe whether or not the file exists; its presence alone
// decides whether the Daemon Tools item is offered.
constexpr const char* kDaemonTools = R"(C:\Program Files\D-Tools\Daemon.exe)";

// The first list is taken by value, so the caller's list stays as it was: With(kRequired,
// {"FileDisk.exe"}) gives three names and leaves kRequired at two.
std::vector<std::string> With(std::vector<std::string> files,
                              const std::vector<std::string>& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

// The temporary folder moved to a drive of the test's own, so that the workspace and what is
// copied into it belong to this test alone.
struct WorkspaceOnDrive {
    // The members are built in declaration order, so temp is taken from drive.Root() before the
    // two guards point TMP and TEMP at it, and they are torn down in reverse: both variables are
    // restored before the drive goes. A failed CreateDirectoryW, such as one for a folder that
    // already exists, is not checked.
    explicit WorkspaceOnDrive(char letter)
        : drive(letter), temp(drive.Root() + "Temp"), tmpVar(L"TMP", temp), tempVar(L"TEMP", temp) {
        CreateDirectoryW(Widen(temp).c_str(), nullptr);
    }
    PrefixDrive drive;
    std::string temp;
    EnvironmentGuard tmpVar, tempVar;
};

TEST(RazovivStartup, MissingRequiredFileEndsBeforeAnyWindowShows) {
    // The first layout lacks isolinux.bin, the second lacks Mkisofs.exe, and the third has
    // nothing; the optional tools in the first two do not make up for a missing required file.
    const std::vector<std::string> layouts[] = {
        {"Mkisofs.exe", "cdrecord.exe", "syslinux.exe"},
        {"isolinux.bin", "cdrecord.exe", "syslinux.exe"},
        {},
    };
    for (const auto& files : layouts) {
        SCOPED_TRACE(testing::PrintToString(files));
        // A fresh drive and fresh TMP and TEMP for each layout, so each start's workspace is
        // D:\KelvraTemp.
        WorkspaceOnDrive workspace('D');
        ASSERT_TRUE(workspace.drive.Defined());
        ProgramFolder folder(files);
        StartedForm s(folder);

        EXPECT_FALSE(s.started);
        EXPECT_FALSE(IsWindowVisible(s.form->Handle()));
        // Exactly one message: the start ends after the first report and asks nothing else.
        ASSERT_EQ(s.prompts.messages.size(), 1u);
        const test::AskedMessage& m = s.prompts.messages[0];
        // folder.Path() already ends with a separator, because ProgramPath appends the program
        // name to it directly.
        EXPECT_EQ(m.text, "Could not find all required files !\r\n"
                          "Please copy the next files to the " +
                              folder.Path() +
                              " directory. \r\n"
                              "KelvraRazoviv.exe, isolinux.bin and Mkisofs.exe\r\n"
                              "Optional: Cdrecord.exe (burn ISO), syslinux.exe (create a "
                              "bootable USB Vrel stick)");
        EXPECT_EQ(m.caption, "Kelvra creator");
        // Icon and button type are compared through their masks, so any other flag bits in the
        // call do not affect this check.
        EXPECT_EQ(m.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(m.flags & MB_TYPEMASK, static_cast<UINT>(MB_OK));

        // The workspace is made before the check and stays; nothing was copied into it.
        EXPECT_EQ(s.form->WorkDir, R"(D:\KelvraTemp)");
        EXPECT_TRUE(test::FileExists(R"(D:\KelvraTemp)"));
        EXPECT_FALSE(test::FileExists(R"(D:\KelvraTemp\isolinux.bin)"));
        // XcopyExe is set even though the start failed, taken from the prefix's system folder.
        EXPECT_EQ(s.form->XcopyExe, R"(C:\windows\system32\Xcopy.exe)");
    }
}

TEST(RazovivStartup, StateAndFoldersAfterAStart) {
    ProgramFolder folder(kRequired);
    // beforeStart runs after the form is constructed and before Initialize, so these values are
    // present when the start begins and the checks below show that Initialize itself resets each
    // of them.
    StartedForm s(folder, {}, [](TMainForm& f) {
        // Whatever a field holds before, the start sets it.
        f.MountAttempts = 7;
        f.ImageMounted = true;
        f.WebconfigPassword = "web";
        f.RootPassword = "root";
    });
    ASSERT_TRUE(s.started);
    const TMainForm& f = *s.form;
    EXPECT_TRUE(s.prompts.messages.empty());
    EXPECT_EQ(f.MountAttempts, 0);
    EXPECT_FALSE(f.ImageMounted);
    EXPECT_EQ(f.WebconfigPassword, "");
    EXPECT_EQ(f.RootPassword, "");
    EXPECT_TRUE(f.IsWinNT);
    EXPECT_EQ(f.SystemDrive, 'C');
    EXPECT_EQ(f.XcopyExe, R"(C:\windows\system32\Xcopy.exe)");
    EXPECT_EQ(f.DaemonToolsExe, kDaemonTools);
    // The local browser's drive is the first character of the program folder, here C.
    EXPECT_EQ(f.LocalBrowserDrive(), folder.Path()[0]);
    EXPECT_EQ(f.LocalBrowserFolder(), kelvra::sysinfo::DocumentsFolder());
    EXPECT_FALSE(f.LocalBrowserFolder().empty());
    EXPECT_FALSE(f.ExpertMode());
    // Start-up only prepares; the window shows when the program says so.
    EXPECT_FALSE(IsWindowVisible(f.Handle()));
    // A successful start ends no processes and does not end the program.
    EXPECT_TRUE(s.kills.empty());
}

TEST(RazovivStartup, WorkspaceFollowsTheTemporaryFoldersDrive) {
    PrefixDrive drive('D');
    ASSERT_TRUE(drive.Defined());
    CreateDirectoryW(L"D:\\Temp", nullptr);
    CreateDirectoryW(L"D:\\Cwd", nullptr);
    // The program lies on C:; only the temporary folder decides.
    ProgramFolder folder(kRequired);
    ASSERT_EQ(folder.Path()[0], 'C');
    // The current folder is on D:, which is where the rows with an unset variable expect the
    // workspace.
    test::CurrentFolderGuard cwd(R"(D:\Cwd)");
    using Var = std::optional<std::string>;
    struct Case {
        Var tmp, temp;
        const char* workDir;
    };
    // By these rows: with both variables set, the drive of TEMP decides (rows one and two), and
    // with either one unset the workspace goes to D:, the drive of the current folder.
    const Case cases[] = {
        {R"(C:\windows\temp)", R"(D:\Temp)", R"(D:\KelvraTemp)"},
        {R"(D:\Temp)", R"(C:\windows\temp)", R"(C:\KelvraTemp)"},
        {std::nullopt, R"(C:\windows\temp)", R"(D:\KelvraTemp)"}, // the current folder
        {R"(C:\windows\temp)", std::nullopt, R"(D:\KelvraTemp)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmp.value_or("<unset>") + " / " + c.temp.value_or("<unset>"));
        const std::string w = c.workDir;
        // Only the copied boot loader is removed, not the folder, so the ReadBytes check below can
        // only pass if this row's start made the copy.
        DeleteFileW(Widen(w + R"(\isolinux.bin)").c_str()); // left by an earlier case
        // Declared before the form, so they outlive it; each row restores both variables as the
        // iteration ends.
        EnvironmentGuard tmp(L"TMP", c.tmp), temp(L"TEMP", c.temp);
        StartedForm s(folder);
        ASSERT_TRUE(s.started);
        const TMainForm& f = *s.form;
        EXPECT_EQ(f.WorkDir, w);
        EXPECT_TRUE(test::FileExists(w));
        // The copy holds exactly the text ProgramFolder wrote for isolinux.bin.
        EXPECT_EQ(ReadBytes(w + R"(\isolinux.bin)"), "stand-in for isolinux.bin");
        // Every derived work file lies directly under WorkDir.
        EXPECT_EQ(f.WorkRootCopyDir, w + R"(\rootcopy)");
        EXPECT_EQ(f.CreateIsoBatchFile, w + R"(\CreateISO.bat)");
        EXPECT_EQ(f.BootConfigFile, w + R"(\isolinux.cfg)");
        EXPECT_EQ(f.IncludeListFile, w + R"(\include.lst)");
    }
}

// A workspace that cannot take files is reported with its folder and the reason, and the
// program ends as it does for a missing tool; the window never shows.
TEST(RazovivStartup, AWorkspaceThatCannotBeWrittenEndsTheStartWithItsReason) {
    ProgramFolder folder(kRequired);
    DWORD used = GetLogicalDrives();
    char missing = 'Y';
    // Searches down from Y, testing bit (letter - 'A') of the drive mask: if Y: and X: are in use,
    // W: is chosen. Reaching E: means no letter from F: to Y: was free.
    while (missing > 'E' && (used & (1u << (missing - 'A'))))
        --missing;
    ASSERT_GT(missing, 'E') << "no free drive letter";
    struct Case {
        const char* what;
        std::function<std::string()> prepare; // returns the temporary folder
        std::string workDir;
        std::string reasonPart; // part of the system's message, or our own
    };
    PrefixDrive drive('D');
    ASSERT_TRUE(drive.Defined());
    // The first row puts the temporary folder on a letter with no drive; the second keeps D: but
    // puts a file where the workspace folder would go.
    const Case cases[] = {
        {"missing drive", [&] { return std::string(1, missing) + R"(:\Temp)"; },
         std::string(1, missing) + R"(:\KelvraTemp)", razoviv::MissingDriveReason(missing)},
        {"a file in its place",
         [] {
             // A file at the workspace path, so the folder cannot be made there.
             test::WriteBytes(R"(D:\KelvraTemp)", "a file, not a folder");
             return std::string(R"(D:\Temp)");
         },
         R"(D:\KelvraTemp)", std::string(razoviv::kWorkspaceIsAFile)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // prepare runs inside the loop, so the blocking file exists only for the second row.
        const std::string temp = c.prepare();
        EnvironmentGuard tmp(L"TMP", temp), tempVar(L"TEMP", temp);
        StartedForm s(folder);
        EXPECT_FALSE(s.started);
        EXPECT_FALSE(IsWindowVisible(s.form->Handle()));
        EXPECT_TRUE(s.kills.empty());
        ASSERT_EQ(s.prompts.messages.size(), 1u);
        const test::AskedMessage& m = s.prompts.messages[0];
        // The message is head, then the reason, then tail; the reason may be the system's own
        // text, so only its containing reasonPart is checked.
        const std::string head = "Could not prepare the work folder " + c.workDir + " !\r\n";
        const std::string tail = "\r\nPlease make this folder writable, or set TEMP and TMP to a "
                                 "folder on a drive that can be written.";
        // Strictly greater, so the reason taken out below has at least one character and the
        // substr arithmetic cannot go below zero.
        ASSERT_GT(m.text.size(), head.size() + tail.size()) << m.text;
        EXPECT_EQ(m.text.substr(0, head.size()), head);
        EXPECT_EQ(m.text.substr(m.text.size() - tail.size()), tail);
        const std::string reason =
            m.text.substr(head.size(), m.text.size() - head.size() - tail.size());
        EXPECT_FALSE(reason.empty());
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
        EXPECT_EQ(m.caption, "Kelvra creator");
        // Unlike the missing-file case, the whole flag word is compared here.
        EXPECT_EQ(m.flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
    // The file from the second row is removed with DeleteFileW, since it is a file and not a
    // folder.
    DeleteFileW(L"D:\\KelvraTemp");
}

// A temporary folder on a network path has no drive letter: the workspace goes to the
// system drive, not to a folder named ":".
TEST(RazovivStartup, ATemporaryFolderWithoutDriveLetterUsesTheSystemDrive) {
    ProgramFolder folder(kRequired);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    // The first character of the system folder is taken as the system drive: for
    // C:\windows\system32 the workspace is C:\KelvraTemp.
    const std::string workDir = std::string(1, static_cast<char>(system[0])) + R"(:\KelvraTemp)";
    // An earlier copy is removed, so the ReadBytes check below proves this start copied the file.
    DeleteFileW(Widen(workDir + R"(\isolinux.bin)").c_str());
    // A UNC path starts with two backslashes, so it has no drive letter to take.
    const std::string temp = R"(\\server\share\tmp)";
    EnvironmentGuard tmp(L"TMP", temp), tempVar(L"TEMP", temp);
    StartedForm s(folder);
    ASSERT_TRUE(s.started);
    EXPECT_TRUE(s.prompts.messages.empty());
    EXPECT_EQ(s.form->WorkDir, workDir);
    EXPECT_EQ(ReadBytes(workDir + R"(\isolinux.bin)"), "stand-in for isolinux.bin");
    EXPECT_EQ(s.form->CreateIsoBatchFile, workDir + R"(\CreateISO.bat)");
}

TEST(RazovivStartup, BootLoaderIsCopiedAgainAtEveryStart) {
    WorkspaceOnDrive workspace('D');
    ASSERT_TRUE(workspace.drive.Defined());
    ProgramFolder folder(kRequired);
    const std::string copy = R"(D:\KelvraTemp\isolinux.bin)";
    // A longer copy from an earlier start, then two starts with new contents.
    CreateDirectoryW(L"D:\\KelvraTemp", nullptr);
    // 4096 bytes is longer than both new contents, so a copy written over this file without
    // shortening it would leave trailing bytes and fail the comparison.
    test::WriteBytes(copy, std::string(4096, 'o'));
    for (const std::string content : {"first boot loader", "second, newer boot loader"}) {
        SCOPED_TRACE(content);
        // The program folder's boot loader gets new contents before each start.
        test::WriteBytes(folder.Path() + "isolinux.bin", content);
        StartedForm s(folder);
        ASSERT_TRUE(s.started);
        EXPECT_EQ(ReadBytes(copy), content);
        // Without a question of any kind.
        EXPECT_TRUE(s.prompts.messages.empty());
        // No dialog either: the older copy is replaced without asking.
        EXPECT_TRUE(s.prompts.dialogs.empty());
    }
}

TEST(RazovivStartup, OptionalToolsDecidePagesSourceChoicesAndCaption) {
    struct Case {
        std::vector<std::string> tools;
        bool driver, daemon;
        // expected
        bool burnAndBoot, stick, isoDefault, isoDaemon, cdEdition;
        // the type chosen at start, and what the greyed image types say
        int startItem;
        const char* fileDiskHint;
        bool noToolLine;
    };
    // In these rows: the burn pages follow cdrecord.exe, the stick page follows syslinux.exe, item
    // 1 needs the driver and FileDisk.exe, item 2 needs Daemon Tools, the start item is 1 exactly
    // when item 1 is offered, the no-tool line appears when neither image item is, and CD-edition
    // appears when either item 1 or cdrecord.exe is missing.
    const Case cases[] = {
        {{"cdrecord.exe", "syslinux.exe", "FileDisk.exe"},
         true,
         true,
         true,
         true,
         true,
         true,
         false,
         1,
         "",
         false},
        {{"cdrecord.exe", "FileDisk.exe"}, true, false, true, false, true, false, false, 1, "", false},
        {{"cdrecord.exe", "syslinux.exe", "FileDisk.exe"},
         false,
         false,
         true,
         true,
         false,
         false,
         true,
         0,
         "Greyed: needs the FileDisk driver C:\\windows\\system32\\Drivers\\Filedisk.sys",
         true},
        {{"cdrecord.exe", "syslinux.exe"},
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         0,
         "Greyed: needs FileDisk.exe in ",
         false},
        {{"syslinux.exe", "FileDisk.exe"}, true, false, false, true, true, false, true, 1, "", false},
        {{},
         false,
         false,
         false,
         false,
         false,
         false,
         true,
         0,
         "Greyed: needs FileDisk.exe in ",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.tools) << " driver " << c.driver
                                        << " daemon " << c.daemon);
        // Empty optionals create nothing; an engaged one removes its file when the row ends.
        std::optional<PrefixFile> driver, daemon;
        if (c.driver)
            driver.emplace(kFileDiskDriver);
        if (c.daemon)
            daemon.emplace(kDaemonTools);
        // A file already in the prefix would stay when its PrefixFile is destroyed, so the rows
        // check the prefix really matches what they ask for.
        ASSERT_EQ(test::FileExists(kFileDiskDriver), c.driver);
        ASSERT_EQ(test::FileExists(kDaemonTools), c.daemon);

        ProgramFolder folder(With(kRequired, c.tools));
        StartedForm s(folder);
        ASSERT_TRUE(s.started);
        TMainForm& f = *s.form;
        EXPECT_EQ(f.HasCdrecord, c.burnAndBoot);
        EXPECT_EQ(f.HasSyslinux, c.stick);
        EXPECT_EQ(f.JvWizardInteriorPage7.Enabled(), c.burnAndBoot);
        EXPECT_EQ(f.JvWizardInteriorPage8.Enabled(), c.burnAndBoot);
        EXPECT_EQ(f.JvWizardInteriorPage9.Enabled(), c.stick);
        // Pages 1 to 6 are enabled whatever tools exist.
        for (ui::WizardPage* page :
             {&f.JvWizardInteriorPage1, &f.JvWizardInteriorPage2, &f.JvWizardInteriorPage3,
              &f.JvWizardInteriorPage4, &f.JvWizardInteriorPage5, &f.JvWizardInteriorPage6})
            EXPECT_TRUE(page->Enabled()) << page->Caption();

        // What the user sees: the radio buttons' own windows.
        const ui::RadioGroup& mode = f.Source.JvRadioGroupMode;
        EXPECT_TRUE(mode.Enabled());
        // The disc item, item 0, is always offered.
        EXPECT_TRUE(IsWindowEnabled(mode.ItemHandle(0)));
        EXPECT_EQ(mode.ItemEnabled(1), c.isoDefault);
        EXPECT_EQ(IsWindowEnabled(mode.ItemHandle(1)) != FALSE, c.isoDefault);
        EXPECT_EQ(mode.ItemEnabled(2), c.isoDaemon);
        EXPECT_EQ(IsWindowEnabled(mode.ItemHandle(2)) != FALSE, c.isoDaemon);
        // An image, where one can be mounted; the disc otherwise.
        EXPECT_EQ(mode.ItemIndex(), c.startItem);
        EXPECT_EQ(f.SourceMode, c.startItem == 1 ? smFileDisk : smCdRom);
        // A greyed type says what to install, over its own button.
        const std::string fileDiskHint =
            ui::Control::FromHandle(mode.ItemHandle(1))->Hint();
        // An empty expected hint means the button must have no hint; otherwise the hint must begin
        // with the given text.
        if (*c.fileDiskHint == '\0')
            EXPECT_EQ(fileDiskHint, "");
        else
            EXPECT_EQ(fileDiskHint.rfind(c.fileDiskHint, 0), 0u) << fileDiskHint;
        EXPECT_EQ(ui::Control::FromHandle(mode.ItemHandle(2))->Hint(),
                  c.isoDaemon ? "" : std::string("Greyed: needs Daemon Tools installed (") +
                                         kDaemonTools + ")");
        EXPECT_EQ(f.Source.LabelMountTools.Text(),
                  c.noToolLine ? "No ISO mounting tool found: install FileDisk or Daemon Tools "
                                 "to use an ISO image."
                               : "");

        // The base caption; CD-edition is appended to it in the rows that expect it.
        const std::string caption = "Kelvra Razoviv - by the Kelvra team - version 1.4.1";
        EXPECT_EQ(f.Caption(), c.cdEdition ? caption + " CD-edition" : caption);
        EXPECT_TRUE(s.prompts.messages.empty());
    }
}

// The program makes only the first page before its window shows; the others come after the
// first paint, or at once when the user moves on first. Either way they show what start-up
// found, as when every page is made at once.
TEST(RazovivStartup, LaterPagesShowWhatStartUpFound) {
    PrefixFile driver(kFileDiskDriver);
    // The driver and FileDisk.exe offer item 1; no Daemon Tools file is made, so item 2 stays
    // greyed.
    ProgramFolder folder(With(kRequired, {"cdrecord.exe", "syslinux.exe", "FileDisk.exe"}));
    struct Case {
        const char* name;
        bool pressNext; // before the window has had a chance to paint
    };
    for (const Case& c : {Case{"after the first paint", false}, Case{"Next at once", true}}) {
        SCOPED_TRACE(c.name);
        // The last argument asks Initialize to make only the first page.
        StartedForm s(folder, {}, {}, true);
        ASSERT_TRUE(s.started);
        TMainForm& f = *s.form;
        const ui::RadioGroup& mode = f.Source.JvRadioGroupMode;
        // The source page's radio group has no window yet after Initialize.
        EXPECT_EQ(mode.Handle(), nullptr) << "made before the window showed";
        EXPECT_EQ(f.Caption(), "Kelvra Razoviv - by the Kelvra team - version 1.4.1");
        f.Show();
        if (c.pressNext) {
            f.JvWizard1.Next();
            EXPECT_EQ(f.JvWizard1.ActivePage(), &f.JvWizardInteriorPage2);
        } else {
            // Messages are pumped until the radio group has a window; the wizard stays on its
            // first page.
            EXPECT_TRUE(test::PumpUntil([&] { return mode.Handle() != nullptr; }));
            EXPECT_EQ(f.JvWizard1.ActivePage(), &f.JvWizardInteriorPage1);
        }
        ASSERT_NE(mode.Handle(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(mode.ItemHandle(1)));
        EXPECT_FALSE(IsWindowEnabled(mode.ItemHandle(2)));
        // The pages made later carry the browser folder and log file that start-up found, and the
        // USB combo has a window too.
        EXPECT_EQ(f.AddModules.JvDirectoryListBox2.Directory(), f.LocalBrowserFolder());
        EXPECT_EQ(f.Burn.MemoBurnISO.Hint(), f.BurnIsoLogFile);
        EXPECT_NE(f.Usb.JvDriveComboUSB.Handle(), nullptr);
        EXPECT_TRUE(s.prompts.messages.empty());
    }
}

TEST(RazovivStartup, SourceChoicesFollowTheToolsAtEveryCall) {
    ProgramFolder folder(With(kRequired, {"FileDisk.exe"}));
    // Without the driver, FileDisk.exe alone does not offer item 1.
    ASSERT_FALSE(test::FileExists(kFileDiskDriver));
    StartedForm s(folder);
    ASSERT_TRUE(s.started);
    ui::RadioGroup& mode = s.form->Source.JvRadioGroupMode;
    EXPECT_FALSE(mode.ItemEnabled(1));
    {
        PrefixFile driver(kFileDiskDriver);
        PrefixFile daemon(kDaemonTools);
        // Each call looks for the tools again, so the files made just above are seen at once.
        s.form->UpdateSourceChoices(true);
        EXPECT_TRUE(mode.ItemEnabled(1));
        EXPECT_TRUE(mode.ItemEnabled(2));
        // Locked while an image is mounted: every item greyed, the choices kept for later.
        s.form->UpdateSourceChoices(false);
        EXPECT_FALSE(mode.Enabled());
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(IsWindowEnabled(mode.ItemHandle(i))) << i;
        s.form->UpdateSourceChoices(true);
        EXPECT_TRUE(mode.Enabled());
        EXPECT_TRUE(IsWindowEnabled(mode.ItemHandle(1)));
    }
    // The tools went away: the next call sees it.
    s.form->UpdateSourceChoices(true);
    EXPECT_TRUE(IsWindowEnabled(mode.ItemHandle(0)));
    EXPECT_FALSE(IsWindowEnabled(mode.ItemHandle(1)));
    EXPECT_FALSE(IsWindowEnabled(mode.ItemHandle(2)));
}

TEST(RazovivStartup, MountDriveIsTheFirstFreeLetterFromC) {
    ASSERT_TRUE(test::DriveInUse('C'));
    struct Case {
        std::string taken;
        char expected;
    };
    // Letters are taken in order from D:, so the first free one wins even when a higher letter
    // such as H: is in use.
    const Case cases[] = {
        {"DEF", 'G'},  // G: and H: free
        {"DEFH", 'G'}, // a gap before higher letters
        {"DEFG", 'H'},
    };
    ProgramFolder folder(kRequired);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        // D: to H: must be free before each row, or the expected letter would not hold.
        for (char letter = 'D'; letter <= 'H'; ++letter)
            ASSERT_FALSE(test::DriveInUse(letter)) << letter << ": is in use in the prefix";
        std::vector<std::unique_ptr<PrefixDrive>> drives;
        for (char letter : c.taken) {
            drives.push_back(std::make_unique<PrefixDrive>(letter));
            ASSERT_TRUE(drives.back()->Defined()) << letter;
        }
        StartedForm s(folder);
        ASSERT_TRUE(s.started);
        EXPECT_EQ(s.form->MountDrive, c.expected);
    }
}

TEST(RazovivStartup, ExpertSwitchOnlyAsFirstArgument) {
    struct Case {
        std::vector<std::string> arguments;
        bool expert;
    };
    // The switch is matched without regard to case and only in the first position; later arguments
    // do not change it.
    const Case cases[] = {
        {{"-eXpert"}, true},
        {{"-EXPERT", "-x"}, true},
        {{"-x", "-EXPERT"}, false},
        {{}, false},
    };
    ProgramFolder folder(kRequired);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        StartedForm s(folder, c.arguments);
        ASSERT_TRUE(s.started);
        EXPECT_EQ(s.form->ExpertMode(), c.expert);
    }
}

TEST(RazovivStartup, HintsGoToTheStatusBarAndHideAfterASecond) {
    ui::Application& app = ui::Application::Instance();
    // A null handler and a 2500 ms pause before the start, so the checks below show that the start
    // sets both.
    app.OnHint = nullptr;
    app.SetHintHidePause(2500);
    ProgramFolder folder(kRequired);
    StartedForm s(folder);
    ASSERT_TRUE(s.started);
    EXPECT_TRUE(app.ShowHint());
    EXPECT_EQ(app.HintHidePause(), 1000);
    ASSERT_TRUE(app.OnHint);
    // The hint has a short part and a long part around the bar; the status bar gets the part after
    // it.
    app.OnHint("Mount|Mount the ISO file to a free drive letter");
    EXPECT_EQ(s.form->JvStatusBar1.SimpleText(), "Mount the ISO file to a free drive letter");
    // The tooltips made while the window was built follow the setting too.
    HWND tip = s.form->JvWizardInteriorPage2.Tooltip();
    // A tooltip made while the window was built also uses 1000 ms as its auto-pop delay.
    EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 1000);
}

// ---- the source type

struct SourceRow {
    int item;
    razoviv::TSourceMode mode;
    bool discControls; // JvGroupBox12 and JvDriveComboCDROM; the image controls are the opposite
};

// Checks the item and the mode, then the real windows: the disc controls follow discControls, and
// the image edit, its browse button and the mount button the opposite.
void ExpectSourceRow(TMainForm& f, const SourceRow& row) {
    EXPECT_EQ(f.Source.JvRadioGroupMode.ItemIndex(), row.item);
    EXPECT_EQ(f.SourceMode, row.mode);
    EXPECT_EQ(IsWindowEnabled(f.Source.JvGroupBox12.Handle()) != FALSE, row.discControls);
    EXPECT_EQ(IsWindowEnabled(f.Source.JvDriveComboCDROM.Handle()) != FALSE, row.discControls);
    // The image field as the user sees it: its edit and its browse button.
    EXPECT_EQ(IsWindowEnabled(f.Source.JvFilenameEditISOFilename.Field().Handle()) != FALSE,
              !row.discControls);
    EXPECT_EQ(IsWindowEnabled(f.Source.JvFilenameEditISOFilename.BrowseButton().Handle()) != FALSE,
              !row.discControls);
    EXPECT_EQ(IsWindowEnabled(f.Source.JvXPButtonMount.Handle()) != FALSE, !row.discControls);
}

TEST(RazovivSourceType, TheFirstChoiceTakesEffectAtStart) {
    ProgramFolder folder(kRequired);
    // The mode is set to the FileDisk image before the start, yet the start selects item 0 and
    // applies its mode and controls.
    StartedForm s(folder, {}, [](TMainForm& f) { f.SourceMode = smFileDisk; });
    ASSERT_TRUE(s.started);
    ExpectSourceRow(*s.form, {0, smCdRom, true});
}

TEST(RazovivSourceType, EachChoiceSetsTheModeAndItsControls) {
    ProgramFolder folder(kRequired);
    StartedForm s(folder);
    ASSERT_TRUE(s.started);
    TMainForm& f = *s.form;
    // The rows move in and out of every item, including straight between the two image types, so
    // each change is checked from more than one earlier item.
    const SourceRow rows[] = {
        {1, smFileDisk, false}, {0, smCdRom, true},        {2, smDaemonTools, false},
        {1, smFileDisk, false}, {2, smDaemonTools, false}, {0, smCdRom, true},
    };
    for (const SourceRow& row : rows) {
        SCOPED_TRACE(row.item);
        f.Source.JvRadioGroupMode.SetItemIndex(row.item);
        ExpectSourceRow(f, row);
    }
}

TEST(RazovivSourceType, ChangingTheTypeKeepsTheImageNameAndTheMountedImage) {
    ProgramFolder folder(kRequired);
    StartedForm s(folder);
    ASSERT_TRUE(s.started);
    TMainForm& f = *s.form;
    const std::string image = R"(C:\Images\vrel-6.0.iso)";
    f.Source.JvRadioGroupMode.SetItemIndex(1);
    f.Source.JvFilenameEditISOFilename.SetFileName(image);
    // The image is marked as mounted on the mount letter; changing the type below keeps the file
    // name, the mounted state and the source drive, and ends nothing.
    f.ImageMounted = true;
    f.SourceDrive = f.MountDrive;
    for (int item : {0, 2, 1, 0}) {
        SCOPED_TRACE(item);
        f.Source.JvRadioGroupMode.SetItemIndex(item);
        EXPECT_EQ(f.Source.JvFilenameEditISOFilename.FileName(), image);
        EXPECT_TRUE(f.ImageMounted);
        EXPECT_EQ(f.SourceDrive, f.MountDrive);
    }
    EXPECT_TRUE(s.kills.empty());
    EXPECT_TRUE(s.prompts.messages.empty());
}

} // namespace
} // namespace kelvra
