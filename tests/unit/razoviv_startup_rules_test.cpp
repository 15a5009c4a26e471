/*
 * Checks the start-up rules as free functions from StartupRules.h: the work folder and file names
 * derived from the temporary folder's drive, the start-up failure messages, the first free drive
 * letter in a used-letter mask, the case-insensitive expert switch and the CD-edition caption. It
 * also checks the paths of the copy program, Daemon Tools and the FileDisk driver. Every test
 * passes literal inputs and compares exact strings or values.
 */
#include "razoviv/shell/StartupRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::razoviv {
namespace {

// WorkDir is KelvraTemp at the root of the temporary folder's drive, and every other name is
// WorkDir plus a fixed file name. The system folder's drive D: is not used here, because the
// temporary folder has a letter of its own.
TEST(StartupWorkspace, EveryNameLiesInKelvraTempOnTheTemporaryFoldersDrive) {
    const WorkspacePaths p =
        WorkspaceFor(R"(C:\Users\me\AppData\Local\Temp)", R"(D:\WINDOWS\system32)");
    const std::pair<std::string, std::string> names[] = {
        {p.WorkDir, R"(C:\KelvraTemp)"},
        {p.WorkRootCopyDir, R"(C:\KelvraTemp\rootcopy)"},
        {p.CreateIsoBatchFile, R"(C:\KelvraTemp\CreateISO.bat)"},
        {p.CreateIsoLogFile, R"(C:\KelvraTemp\CreateISO.log)"},
        {p.CreateUsbBatchFile, R"(C:\KelvraTemp\CreateUSB.bat)"},
        {p.CreateUsbLogFile, R"(C:\KelvraTemp\CreateUSB.log)"},
        {p.BurnIsoBatchFile, R"(C:\KelvraTemp\BurnISO.bat)"},
        {p.BurnIsoLogFile, R"(C:\KelvraTemp\BurnISO.log)"},
        {p.ScanBusBatchFile, R"(C:\KelvraTemp\ScanBus.bat)"},
        {p.ScanBusLogFile, R"(C:\KelvraTemp\ScanBus.log)"},
        {p.BootConfigFile, R"(C:\KelvraTemp\isolinux.cfg)"},
        {p.BootConfigTempFile, R"(C:\KelvraTemp\isolinux.tmp)"},
        {p.ExcludeListFile, R"(C:\KelvraTemp\exclude.lst)"},
        {p.IncludeListFile, R"(C:\KelvraTemp\include.lst)"},
        {p.BootLoaderCopy, R"(C:\KelvraTemp\isolinux.bin)"},
    };
    for (const auto& [actual, expected] : names)
        EXPECT_EQ(actual, expected);
}

// Only an A–Z letter followed by ':' counts. A UNC path, a relative or empty path, and "1:" all
// fall back to the system folder's drive S:.
TEST(StartupWorkspace, OnlyTheDriveOfTheTemporaryFolderCounts) {
    const std::pair<std::string, std::string> cases[] = {
        {R"(D:\Temp)", R"(D:\KelvraTemp)"},
        {R"(D:\)", R"(D:\KelvraTemp)"},
        {R"(e:\deep\down\tmp)", R"(e:\KelvraTemp)"},
        {R"(Z:\tmp)", R"(Z:\KelvraTemp)"},
        // No drive letter: the system folder's drive, never a folder named ":".
        {R"(\\server\share\tmp)", R"(S:\KelvraTemp)"},
        {R"(\\?\UNC\server\share\tmp)", R"(S:\KelvraTemp)"},
        {R"(tmp)", R"(S:\KelvraTemp)"},
        {"", R"(S:\KelvraTemp)"},
        {R"(1:\tmp)", R"(S:\KelvraTemp)"},
    };
    for (const auto& [temp, workDir] : cases) {
        SCOPED_TRACE(temp);
        const WorkspacePaths p = WorkspaceFor(temp, R"(S:\WINDOWS\system32)");
        EXPECT_EQ(p.WorkDir, workDir);
        EXPECT_EQ(p.BootLoaderCopy, workDir + R"(\isolinux.bin)");
    }
}

// When neither folder has a drive letter, the work folder goes on C:.
TEST(StartupWorkspace, WithoutAnyDriveLetterTheWorkspaceIsOnC) {
    EXPECT_EQ(WorkspaceFor(R"(\\server\tmp)", R"(\\server\windows)").WorkDir, R"(C:\KelvraTemp)");
}

TEST(StartupWorkspace, FailureMessageNamesTheFolderAndTheReason) {
    EXPECT_EQ(MissingDriveReason('Q'), "The drive Q: does not exist.");
    EXPECT_EQ(WorkspaceFailureMessage(R"(Q:\KelvraTemp)", "The system cannot find the path."),
              "Could not prepare the work folder Q:\\KelvraTemp !\r\n"
              "The system cannot find the path.\r\n"
              "Please make this folder writable, or set TEMP and TMP to a folder on a drive that "
              "can be written.");
}

// Bit 0 stands for A, matching the layout of the used-letter mask.
constexpr std::uint32_t Bit(char letter) {
    return std::uint32_t{1} << (letter - 'A');
}

TEST(StartupMountDrive, FirstClearBitFromCUpward) {
    const std::uint32_t cToF = Bit('C') | Bit('D') | Bit('E') | Bit('F');
    // 0x03FFFFFC sets bits 2 to 25, which are exactly C through Z.
    const std::uint32_t cToZ = 0x03FFFFFCu;
    struct Case {
        std::uint32_t mask;
        char expected;
    };
    // The scan runs from C to Z and returns the first clear bit. Bits above Z are ignored, so
    // 0xFFFFFFFF gives '\0' just as cToZ does.
    const Case cases[] = {
        {0, 'C'},
        {Bit('A') | Bit('B'), 'C'}, // floppy letters are never offered
        {cToF, 'G'},                // G: and H: free: the lower one
        {cToF | Bit('H') | Bit('Z'), 'G'},
        {Bit('C') | Bit('E'), 'D'}, // a gap comes before higher letters
        {cToZ & ~Bit('Z'), 'Z'},    // the last letter
        {cToZ, '\0'},               // nothing free
        {0xFFFFFFFFu, '\0'},        // bits beyond Z: mean nothing
        {Bit('A') | Bit('B') | (cToZ & ~Bit('M')), 'M'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mask);
        EXPECT_EQ(FreeDriveLetter(c.mask), c.expected);
    }
}

TEST(StartupExpertSwitch, FirstArgumentInAnyLetterCase) {
    using Args = std::vector<std::string>;
    struct Case {
        Args arguments;
        bool expert;
    };
    // Only the whole first argument is compared, ignoring letter case, so a trailing blank, extra
    // letters, another prefix or a non-ASCII suffix all fail.
    const Case cases[] = {
        {{"-EXPERT"}, true},
        {{"-expert"}, true},
        {{"-Expert"}, true},
        {{"-eXpErT", "more"}, true},
        {{}, false},
        {{""}, false},
        {{"x", "-EXPERT"}, false}, // only the first argument is examined
        {{"-EXPERT "}, false},
        {{"EXPERT"}, false},
        {{"/EXPERT"}, false},
        {{"-EXPERTS"}, false},
        {{"-expert\xC3\xA9"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(IsExpertSwitch(c.arguments), c.expert);
    }
}

TEST(StartupCaption, CdEditionWhenEitherToolIsMissing) {
    struct Case {
        bool isoDefault, cdrecord, cdEdition;
    };
    // Only when both flags are true is the program not the CD edition.
    const Case cases[] = {
        {true, true, false},
        {false, true, true},
        {true, false, true},
        {false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.isoDefault << c.cdrecord);
        EXPECT_EQ(IsCdEdition(c.isoDefault, c.cdrecord), c.cdEdition);
    }
    EXPECT_EQ(WindowCaption(false), "Kelvra Razoviv - by the Kelvra team - version 1.4.1");
    EXPECT_EQ(WindowCaption(true),
              "Kelvra Razoviv - by the Kelvra team - version 1.4.1 CD-edition");
}

TEST(StartupFailure, FourLinesNamingTheProgramFolder) {
    // The folder is inserted as given, trailing backslash included, before " directory. ".
    EXPECT_EQ(StartupFailureMessage(R"(C:\Program Files\Kelvra\)"),
              "Could not find all required files !\r\n"
              "Please copy the next files to the C:\\Program Files\\Kelvra\\ directory. \r\n"
              "KelvraRazoviv.exe, isolinux.bin and Mkisofs.exe\r\n"
              "Optional: Cdrecord.exe (burn ISO), syslinux.exe (create a bootable USB Vrel "
              "stick)");
}

TEST(StartupTools, XcopyDaemonToolsAndFileDiskDriverPaths) {
    // The flag chooses the source: true takes Xcopy.exe from the first folder, false takes
    // Command\XCopy32.exe under the second. The other paths append fixed names and keep the
    // input's letter case.
    EXPECT_EQ(XcopyExeFor(true, R"(C:\WINNT\system32)", R"(C:\WINNT)"),
              R"(C:\WINNT\system32\Xcopy.exe)");
    EXPECT_EQ(XcopyExeFor(false, R"(C:\WINDOWS\SYSTEM)", R"(C:\WINDOWS)"),
              R"(C:\WINDOWS\Command\XCopy32.exe)");
    EXPECT_EQ(DaemonToolsExeFor(R"(C:\Program Files)"), R"(C:\Program Files\D-Tools\Daemon.exe)");
    EXPECT_EQ(FileDiskDriverFor(R"(C:\windows\system32)"),
              R"(C:\windows\system32\Drivers\Filedisk.sys)");
}

} // namespace
} // namespace kelvra::razoviv
