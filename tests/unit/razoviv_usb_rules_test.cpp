// The stick page's portable rules: refusals in their order, the warning, CreateUSB.bat and
// the run's verdict.
#include "common/BatchBanner.h"
#include "razoviv/usb/UsbRules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace kelvra::razoviv;

namespace {

// The bare-letter form yields the same sentence the stick list's warning gives for a drive whose
// label and size are unknown.
TEST(UsbWarning, NamesTheDriveBetweenParenthesisAndColon) {
    EXPECT_EQ(UsbWarningText('E'),
              "Please be aware that all data on your USB drive (E:) will be removed !");
}

// The first argument is the candidate and the second the system drive. A and B are refused
// whatever the system drive, a letter equal to the system drive is refused, and C passes once it
// is not the system drive.
TEST(UsbWarning, AcceptableTargetsAreAllButFloppiesAndTheSystemDrive) {
    EXPECT_FALSE(IsAcceptableWarningTarget('A', 'C'));
    EXPECT_FALSE(IsAcceptableWarningTarget('B', 'C'));
    EXPECT_FALSE(IsAcceptableWarningTarget('D', 'D'));
    EXPECT_TRUE(IsAcceptableWarningTarget('C', 'D'));
    EXPECT_TRUE(IsAcceptableWarningTarget('E', 'C'));
}

// A drive's root as a set of folders and files.
struct FakeDrive {
    // Full paths as the probe is asked for them, such as "E:\\Windows". A path in folders answers
    // yes to both questions, a path in files only to the second.
    std::set<std::string> folders, files;
    // The first function answers whether a folder exists, the second whether a folder or file
    // exists, and the third member is left empty. The lambdas capture this, so the probe must not
    // outlive the FakeDrive it came from.
    DriveProbe Probe() const {
        return {[this](const std::string& p) { return folders.count(p) > 0; },
                [this](const std::string& p) { return folders.count(p) || files.count(p); },
                {}};
    }
};

// Each row gives a letter, the system drive, the root's contents, and the refusal expected, where
// nullopt means the drive is accepted. A floppy letter or the system drive gets the invalid-drive
// message even when its root also holds Windows, so those checks come before the root is looked
// at.
TEST(UsbRefusal, RulesInTheirOrder) {
    const std::string invalidE = "Drive E:\\ is not a valid USB drive!";
    // Unlike the invalid-drive message, this one names the letter with a colon only and breaks its
    // first line with CR LF.
    const std::string windowsE = "Microsoft Windows or parts of it seems to be installed on drive "
                                 "E: \r\nPlease select another drive or erase it manually first.";
    struct Case {
        const char* name;
        char letter, systemDrive;
        FakeDrive drive;
        std::optional<std::string> expected;
    } cases[] = {
        {"A", 'A', 'C', {}, "Drive A:\\ is not a valid USB drive!"},
        {"B, even holding Windows",
         'B',
         'C',
         {{"B:\\Windows"}, {}},
         "Drive B:\\ is not a valid USB drive!"},
        {"system drive", 'E', 'E', {{"E:\\Windows"}, {}}, invalidE},
        {"no drive", '\0', 'C', {}, "Please select a valid USB drive!"},
        {"empty stick", 'E', 'C', {}, std::nullopt},
        {"Documents and Settings", 'E', 'C', {{"E:\\Documents and Settings"}, {}}, windowsE},
        {"Program Files", 'E', 'C', {{"E:\\Program Files"}, {}}, windowsE},
        {"Windows", 'E', 'C', {{"E:\\Windows"}, {}}, windowsE},
        {"WinNT", 'E', 'C', {{"E:\\WinNT"}, {}}, windowsE},
        {"WinMe", 'E', 'C', {{"E:\\WinMe"}, {}}, windowsE},
        // The five folders count only as folders.
        {"file Documents and Settings", 'E', 'C', {{}, {"E:\\Documents and Settings"}}, {}},
        {"file Program Files", 'E', 'C', {{}, {"E:\\Program Files"}}, std::nullopt},
        {"file Windows", 'E', 'C', {{}, {"E:\\Windows"}}, std::nullopt},
        {"file WinNT", 'E', 'C', {{}, {"E:\\WinNT"}}, std::nullopt},
        {"file WinMe", 'E', 'C', {{}, {"E:\\WinMe"}}, std::nullopt},
        // The three names count as files and as folders.
        {"file boot.ini", 'E', 'C', {{}, {"E:\\boot.ini"}}, windowsE},
        {"folder boot.ini", 'E', 'C', {{"E:\\boot.ini"}, {}}, windowsE},
        {"file autoexec.bat", 'E', 'C', {{}, {"E:\\autoexec.bat"}}, windowsE},
        {"folder autoexec.bat", 'E', 'C', {{"E:\\autoexec.bat"}, {}}, windowsE},
        {"file config.sys", 'E', 'C', {{}, {"E:\\config.sys"}}, windowsE},
        {"folder config.sys", 'E', 'C', {{"E:\\config.sys"}, {}}, windowsE},
        // Only the root is looked at.
        {"marker below the root",
         'E',
         'C',
         {{"E:\\backup", "E:\\backup\\Windows"}, {"E:\\backup\\boot.ini"}},
         std::nullopt},
        {"another drive's marker", 'E', 'C', {{"F:\\Windows"}, {"F:\\config.sys"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Probe() is built inside the loop from the row's own FakeDrive, so its captured pointer
        // is still valid during the call.
        EXPECT_EQ(UsbRefusal(c.letter, c.systemDrive, c.drive.Probe()), c.expected);
    }
}

// Only W is kept. W is refused with the invalid-drive message although its root holds Windows, so
// the kept check comes before the marker check, as for the system drive. E, whose root holds
// nothing, passes, and '\0' still gets the select message.
TEST(UsbRefusal, AKeptDriveIsRefusedLikeTheSystemDriveBeforeAnythingElse) {
    FakeDrive stick{{"W:\\Windows"}, {}};
    DriveProbe probe = stick.Probe();
    // Replaces the empty isKept member of the probe; the folder and exists answers stay those of
    // the FakeDrive.
    probe.isKept = [](char letter) { return letter == 'W'; };
    EXPECT_EQ(UsbRefusal('W', 'C', probe), "Drive W:\\ is not a valid USB drive!");
    EXPECT_EQ(UsbRefusal('E', 'C', probe), std::nullopt);
    EXPECT_EQ(UsbRefusal('\0', 'C', probe), "Please select a valid USB drive!");
}

// Both functions record every path they are asked about, and the exists function answers yes to
// anything. The recorded list shows the folder markers are asked first, starting with Documents
// and Settings. The first hit, Program Files, ends the search, so Windows is never asked and the
// exists function is never called.
TEST(UsbRefusal, FirstHitDecidesAndTheRestIsNotAsked) {
    FakeDrive drive{{"E:\\Program Files", "E:\\Windows"}, {"E:\\config.sys"}};
    std::vector<std::string> asked;
    DriveProbe probe{[&](const std::string& p) {
                         asked.push_back(p);
                         return drive.folders.count(p) > 0;
                     },
                     [&](const std::string& p) {
                         asked.push_back(p);
                         return true;
                     },
                     {}};
    // Asserted first, so the order check below only runs when a refusal was actually returned.
    ASSERT_TRUE(UsbRefusal('E', 'C', probe).has_value());
    EXPECT_EQ(asked, (std::vector<std::string>{"E:\\Documents and Settings", "E:\\Program Files"}));
}

// Copies lines from index n to the end. n must not exceed lines.size(), which each caller ensures
// with a size assertion beforehand.
std::vector<std::string> After(const std::vector<std::string>& lines, size_t n) {
    return {lines.begin() + static_cast<long>(n), lines.end()};
}

// The arguments are the program folder with its trailing backslash, the xcopy path, the source
// letter, the stick letter, and whether error output is redirected too. After the 28 shared banner
// lines, xcopy copies F: to E: into a fresh CreateUSB.log. Each tool's exit level is then appended
// as a "Kelvra status:" line, and syslinux from the program folder makes E: bootable.
TEST(CreateUsbBatch, ProgramInToolsSourceFStickE) {
    std::vector<std::string> lines =
        CreateUsbBatchLines("C:\\Tools\\", "C:\\WINDOWS\\system32\\Xcopy.exe", 'F', 'E', true);
    // Guards both the slice of the first 28 lines and the After call below.
    ASSERT_GE(lines.size(), 28u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 28),
              kelvra::BatchBannerLines(kelvra::kRazovivCreatorLine, kCreateUsbFunctionText));
    EXPECT_EQ(lines[6],
              "REm ## Make a bootable USB stick (syslinux.exe) and xcopy all vrel files      ##");
    EXPECT_EQ(
        After(lines, 28),
        (std::vector<std::string>{
            "",
            R"("C:\WINDOWS\system32\Xcopy.exe" /Y /E /H /R /I /F "F:\*.*" "E:" > CreateUSB.log 2>&1)",
            "IF ERRORLEVEL 1 ECHO Kelvra status: xcopy FAILED>> CreateUSB.log",
            "IF NOT ERRORLEVEL 1 ECHO Kelvra status: xcopy OK>> CreateUSB.log",
            "ECHO Copy files from boot directory to the root (syslinux.exe requires this!)",
            R"(Copy "E:\boot\*.*" "E:\" >> CreateUSB.log)",
            "ECHO Remove the isolinux stuff, we don't need it anymore",
            R"(Del "E:\isolinux.*" >> CreateUSB.log)",
            R"("C:\Tools\syslinux.exe" -ma E: >> CreateUSB.log 2>&1)",
            "IF ERRORLEVEL 1 ECHO Kelvra status: syslinux.exe FAILED>> CreateUSB.log",
            "IF NOT ERRORLEVEL 1 ECHO Kelvra status: syslinux.exe OK>> CreateUSB.log",
        }));
}

TEST(CreateUsbBatch, Windows98CannotRedirectErrorOutput) {
    std::vector<std::string> lines =
        CreateUsbBatchLines("C:\\Tools\\", "C:\\WINDOWS\\COMMAND\\Xcopy.exe", 'F', 'E', false);
    ASSERT_EQ(lines.size(), 39u);
    EXPECT_EQ(lines[29],
              R"("C:\WINDOWS\COMMAND\Xcopy.exe" /Y /E /H /R /I /F "F:\*.*" "E:" > CreateUSB.log)");
    EXPECT_EQ(lines[36], R"("C:\Tools\syslinux.exe" -ma E: >> CreateUSB.log)");
}

// The program folder holds a space, &, %, !, ^ and a UTF-8 é. Only % is doubled to %%; everything
// else stays as given inside the quotes, so the whole path remains one argument.
TEST(CreateUsbBatch, ProgramFolderWithShellCharactersStaysOnePath) {
    std::vector<std::string> lines = CreateUsbBatchLines(
        "D:\\My Tools & more 100% ! ^ caf\xC3\xA9\\", "C:\\Win 2\\Xcopy.exe", 'G', 'H', true);
    EXPECT_EQ(lines[29],
              R"("C:\Win 2\Xcopy.exe" /Y /E /H /R /I /F "G:\*.*" "H:" > CreateUSB.log 2>&1)");
    EXPECT_EQ(lines[36], "\"D:\\My Tools & more 100%% ! ^ caf\xC3\xA9\\syslinux.exe\" -ma H: >> "
                         "CreateUSB.log 2>&1");
}

// A line counts when its first word, after leading spaces or tabs, is kernel or linux in any case;
// its second word is taken, even after several spaces. So "/memtest" and "bzImage" come out in
// file order, while "# kernel" and "kernelx" give nothing.
TEST(UsbVerdict, KernelsOfAConfiguration) {
    EXPECT_EQ(KernelsOf("default vrel\r\nlabel vrel\r\nkernel vmlinuz\r\nappend rw\r\n"
                        "label x\r\n  KERNEL /memtest\r\n\tlinux  bzImage initrd=x\r\n"
                        "# kernel commented\r\nkernelx no\r\n"),
              (std::vector<std::string>{"vmlinuz", "/memtest", "bzImage"}));
}

// The stick counts as created only if both tools logged OK and syslinux.cfg was readable.
// ldlinux.sys must also be at the root, along with every kernel the configuration names. A log
// without both status lines fails however long it is, and the OK test tolerates a trailing space,
// as in okLog.
TEST(UsbVerdict, BothToolsAndTheStickDecide) {
    const std::string okLog = "F:\\a -> E:\\a\r\nKelvra status: xcopy OK \r\n"
                              "1 File(s) copied\r\nKelvra status: syslinux.exe OK\r\n";
    const std::string cfg = "label vrel\r\nkernel vmlinuz\r\nappend initrd=initrd.gz rw\r\n";
    std::set<std::string> fullRoot{"ldlinux.sys", "vmlinuz", "syslinux.cfg"};
    struct Case {
        const char* name;
        std::string log;
        std::optional<std::string> cfg;
        std::set<std::string> root;
        bool expected;
    } cases[] = {
        {"all there", okLog, cfg, fullRoot, true},
        {"syslinux failed", "Kelvra status: xcopy OK\r\nKelvra status: syslinux.exe FAILED\r\n",
         cfg, fullRoot, false},
        {"xcopy failed", "Kelvra status: xcopy FAILED\r\nKelvra status: syslinux.exe OK\r\n", cfg,
         fullRoot, false},
        {"batch stopped before xcopy", "Kelvra status: syslinux.exe OK\r\n", cfg, fullRoot, false},
        {"long log, no status", std::string(5000, 'x'), cfg, fullRoot, false},
        {"no syslinux.cfg", okLog, std::nullopt, fullRoot, false},
        {"no ldlinux.sys", okLog, cfg, {"vmlinuz"}, false},
        {"no kernel at the root", okLog, cfg, {"ldlinux.sys"}, false},
        {"configuration names no kernel", okLog, "default x\r\n", fullRoot, false},
        {"second kernel missing", okLog, cfg + "label b\r\nkernel memtest\r\n", fullRoot, false},
        {"kernel in a folder", okLog, "kernel /k/vmlinuz\r\n", {"ldlinux.sys", "k/vmlinuz"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The members are the configuration text, a root lookup, an empty tree, and a size lookup
        // that knows no file. With no tree files nothing is compared by size, so the rows can
        // still pass. A kernel named "/k/vmlinuz" is looked up as "k/vmlinuz", without the leading
        // slash.
        StickContents stick{c.cfg,
                            [&](const std::string& p) { return c.root.count(p) > 0; },
                            {},
                            [](const std::string&) { return std::nullopt; }};
        EXPECT_EQ(StickCreated(c.log, stick), c.expected);
    }
}

// Each tree file must be on the stick at exactly its source size. The exceptions are root files
// whose names start with isolinux in any case, which the batch deletes, so isolinux.cfg and
// ISOLINUX.BIN need not be there. boot\isolinux.x is still required.
TEST(UsbVerdict, EveryFileOfTheTreeWithItsSizeButTheRemovedIsolinuxFiles) {
    const std::string okLog = "Kelvra status: xcopy OK\r\nKelvra status: syslinux.exe OK\r\n";
    const std::vector<TreeFile> tree{{"isolinux.cfg", 300},
                                     {"ISOLINUX.BIN", 20000},
                                     {"boot\\vmlinuz", 5000},
                                     {"modules\\a.mo", 3000000},
                                     {"boot\\isolinux.x", 7}};
    using Sizes = std::map<std::string, std::uint64_t>;
    // Exactly the three files that must reach the stick, each with its source size.
    const Sizes complete{
        {"boot\\vmlinuz", 5000}, {"modules\\a.mo", 3000000}, {"boot\\isolinux.x", 7}};
    struct Case {
        const char* name;
        Sizes stick;
        bool expected;
    } cases[] = {
        {"complete", complete, true},
        {"a file cut short by a full stick",
         {{"boot\\vmlinuz", 5000}, {"modules\\a.mo", 1354240}, {"boot\\isolinux.x", 7}},
         false},
        {"a file missing", {{"boot\\vmlinuz", 5000}, {"boot\\isolinux.x", 7}}, false},
        {"isolinux.* below the root is copied like any file",
         {{"boot\\vmlinuz", 5000}, {"modules\\a.mo", 3000000}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration names only vmlinuz, and the root lookup finds it along with
        // ldlinux.sys, so only the tree comparison decides each row.
        StickContents stick{
            "kernel vmlinuz\r\n",
            [](const std::string& p) { return p == "ldlinux.sys" || p == "vmlinuz"; }, tree,
            [&](const std::string& p) -> std::optional<std::uint64_t> {
                // A file absent from the row's map reads as missing rather than as size zero.
                auto it = c.stick.find(p);
                if (it == c.stick.end())
                    return std::nullopt;
                return it->second;
            }};
        EXPECT_EQ(StickCreated(okLog, stick), c.expected);
    }
}

TEST(UsbVerdict, Messages) {
    EXPECT_EQ(UsbSuccessMessage('E'), "Stick E:\\ successfully created!");
    // The failure message sends the user to CreateUSB.log, the file the batch writes its output
    // and status lines into.
    EXPECT_EQ(UsbFailureMessage('E'),
              "Couldn't create stick E:\\.\n\rPlease check the CreateUSB.log file for details");
}

} // namespace

namespace {

// A letter is returned, upper-cased, only when the path starts with a letter followed by a colon.
// UNC, relative, digit-led and empty paths give '\0'.
TEST(UsbKeptDrives, LettersOfPaths) {
    EXPECT_EQ(DriveLetterOf("c:\\windows"), 'C');
    EXPECT_EQ(DriveLetterOf("Z:"), 'Z');
    EXPECT_EQ(DriveLetterOf("\\\\server\\share\\x.iso"), '\0');
    EXPECT_EQ(DriveLetterOf("relative\\x.iso"), '\0');
    EXPECT_EQ(DriveLetterOf("1:\\x"), '\0');
    EXPECT_EQ(DriveLetterOf(""), '\0');
}

// NormalUnixPath collapses repeated slashes, drops "." and trailing slashes, and resolves ".."
// against the folder before it, never going above the root. It returns an empty string for any
// path not starting with "/". UnixFoldersDownTo lists each folder from the root down to the path
// itself, and gives nothing for a relative path.
TEST(UsbKeptDrives, UnixPathsAreComparedInTheirPlainForm) {
    const std::map<std::string, std::string> normal = {
        {"/", "/"},
        {"//", "/"},
        {"/home/me/", "/home/me"},
        {"/home//me/./", "/home/me"},
        {"/home/other/../me", "/home/me"},
        {"/..", "/"},
        {"home/me", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : normal)
        EXPECT_EQ(NormalUnixPath(path), expected) << path;
    EXPECT_EQ(UnixFoldersDownTo("/home/me/"), (std::vector<std::string>{"/", "/home", "/home/me"}));
    EXPECT_EQ(UnixFoldersDownTo("/"), (std::vector<std::string>{"/"}));
    EXPECT_TRUE(UnixFoldersDownTo("me").empty());
}

// A drive is kept if its letter is in the list, in either case. It is also kept if its plain Unix
// root is the home or a folder holding it, compared folder by folder so that /home/meadow does not
// match /home/me. "/" holds every path, so it is always kept.
TEST(UsbKeptDrives, TheSystemsAndTheWizardsOwnDrivesAndWhatHoldsRootOrHome) {
    const KeptDrives kept{{'C', 'd', 'W'}, "/home/me"};
    struct Case {
        char letter;
        std::string unixPath; // where the drive's root lies; empty: not under Wine
        bool isKept;
    } cases[] = {
        {'C', "", true},             // a kept letter, without Wine
        {'c', "", true},             // in either case
        {'D', "/media/stick", true}, // kept by its letter whatever it maps
        {'W', "", true},
        {'R', "", false}, // any other drive outside Wine
        {'Z', "/", true}, // the whole file system
        {'Y', "//", true},
        {'H', "/home/me", true}, // the home itself
        {'H', "/home/me/", true},
        {'G', "/home", true}, // a folder that holds the home
        {'G', "/home/./", true},
        {'S', "/home/me/stick", false}, // a folder inside the home holds no home
        {'S', "/home/meadow", false},   // a name that only starts like the home
        {'S', "/media/me/STICK", false},
        {'S', "/home/me/stick/..", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKeptDrive(c.letter, c.unixPath, kept), c.isKept)
            << c.letter << " at " << c.unixPath;
    // Without a known home only the root is kept.
    const KeptDrives noHome{{'C'}, ""};
    EXPECT_TRUE(IsKeptDrive('Z', "/", noHome));
    // Without a home, only "/" is held to hold it, so a folder such as /home is not kept.
    EXPECT_FALSE(IsKeptDrive('G', "/home", noHome));
}

} // namespace
