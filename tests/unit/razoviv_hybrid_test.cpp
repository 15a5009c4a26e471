// The hybrid step of the image build (isohybrid after mkisofs, its status in the log and in
// the verdict) and the test boot's command line.
#include "razoviv/build/CreateIsoRules.h"
#include "razoviv/build/HybridRules.h"
#include "razoviv/build/TestBootRules.h"

#include "common/BatchBanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace kelvra::razoviv;

namespace {

using Lines = std::vector<std::string>;

// Source drive E with the hybrid step on. An empty efiBootImage means no EFI boot entry, so the
// expected mkisofs line is left as the plain one.
CreateIsoSnapshot HybridSnapshot(bool isWinNT, std::string efiBootImage = {}) {
    CreateIsoSnapshot s;
    s.isWinNT = isWinNT;
    s.sourceDrive = 'E';
    s.hybrid = true;
    s.efiBootImage = std::move(efiBootImage);
    return s;
}

// The install folder holds a space and a percent sign. The expected commands show the % doubled,
// since a lone % in a batch file starts a variable reference.
const BatchPaths kPaths{"C:\\Program Files\\Kelvra 100%\\", "C:\\IMAGES\\NEW~1.ISO",
                        "C:\\KelvraTemp\\include.lst", "C:\\KelvraTemp\\exclude.lst",
                        "C:\\WINDOWS\\COMMAND\\XCOPY32.EXE"};

// The batch file after the banner and the blank line.
Lines Body(const CreateIsoSnapshot& s) {
    Lines all = CreateIsoBatchLines(s, kPaths);
    // The number of lines to skip is the banner for the same creator line and function text plus
    // one blank line. If the batch's banner changes, every comparison below shifts.
    const size_t banner =
        kelvra::BatchBannerLines(kelvra::kRazovivCreatorLine, kCreateIsoFunctionText).size() + 1;
    return Lines(all.begin() + static_cast<long>(banner), all.end());
}

// The expected file is built from the same snapshot with the step off, then the hybrid lines are
// spliced in. Only the difference the step makes is pinned.
TEST(HybridBatch, IsohybridRunsOnThePartImageAfterMkisofsSucceededAndRecordsItsStatus) {
    struct Case {
        const char* what;
        CreateIsoSnapshot s;
        const char* run;
    };
    // NT runs send stderr to the log with 2>&1. An EFI image adds -u to isohybrid.
    const Case cases[] = {
        {"NT: errors into the log too", HybridSnapshot(true),
         "\"C:\\Program Files\\Kelvra 100%%\\isohybrid.exe\" \"C:\\IMAGES\\NEW~1.ISO\" >> "
         "CreateISO.log 2>&1"},
        {"NT, EFI image", HybridSnapshot(true, "boot/grub/efi.img"),
         "\"C:\\Program Files\\Kelvra 100%%\\isohybrid.exe\" -u \"C:\\IMAGES\\NEW~1.ISO\" >> "
         "CreateISO.log 2>&1"},
        // command.com knows no 2>&1.
        {"95/98/ME", HybridSnapshot(false),
         "\"C:\\Program Files\\Kelvra 100%%\\isohybrid.exe\" \"C:\\IMAGES\\NEW~1.ISO\" >> "
         "CreateISO.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Lines body = Body(c.s);
        // The same file as without the step, with its lines in two places.
        CreateIsoSnapshot plain = c.s;
        // Both are cleared so that the plain file has neither the isohybrid lines nor the EFI boot
        // options.
        plain.hybrid = false;
        plain.efiBootImage.clear();
        Lines expected = Body(plain);
        // The EFI image is the second boot entry of the new image.
        if (!c.s.efiBootImage.empty()) {
            // The first body line must be the mkisofs command. The EFI options go just before its
            // -graft-points.
            const size_t at = expected[0].find("-graft-points");
            ASSERT_NE(at, std::string::npos);
            expected[0].insert(at, "-eltorito-alt-boot -e boot/grub/efi.img -no-emul-boot ");
        }
        // The isohybrid lines follow mkisofs's success record. Their first line jumps to end while
        // ERRORLEVEL is still 1 from mkisofs, so isohybrid never runs on a failed image.
        const auto success =
            std::find(expected.begin(), expected.end(),
                      "IF NOT ERRORLEVEL 1 ECHO Kelvra status: mkisofs.exe OK>> CreateISO.log");
        ASSERT_NE(success, expected.end());
        // If the plain file already ends at :end, that label serves the new GOTO. Otherwise one is
        // expected at the very end.
        const bool endLabel = expected.back() == ":end";
        expected.insert(success + 1,
                        {"@IF ERRORLEVEL 1 GOTO end", c.run,
                         "IF ERRORLEVEL 1 ECHO Kelvra status: isohybrid.exe FAILED>> CreateISO.log",
                         "IF NOT ERRORLEVEL 1 ECHO Kelvra status: isohybrid.exe OK>> "
                         "CreateISO.log"});
        if (!endLabel)
            expected.push_back(":end");
        ASSERT_EQ(expected.back(), ":end");
        EXPECT_EQ(body, expected);
    }
}

// An image counts only if the loader EFI\BOOT\BOOTX64.EFI exists too. Then boot\grub\efi.img or
// EFI\BOOT\efiboot.img is given with forward slashes; an efi.img at the drive root is not. Drive
// '\0' gives "" even if every file exists.
TEST(HybridBatch, TheSourcesEfiImageIsFoundByItsLoaderAndItsName) {
    struct Case {
        std::set<std::string> files;
        const char* image;
    } cases[] = {
        {{"E:\\EFI\\BOOT\\BOOTX64.EFI", "E:\\boot\\grub\\efi.img"}, "boot/grub/efi.img"},
        {{"E:\\EFI\\BOOT\\BOOTX64.EFI", "E:\\EFI\\BOOT\\efiboot.img", "E:\\efi.img"},
         "EFI/BOOT/efiboot.img"},
        // An EFI image without the loader, or the loader without an image: BIOS only.
        {{"E:\\boot\\grub\\efi.img"}, ""},
        {{"E:\\EFI\\BOOT\\BOOTX64.EFI"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        auto exists = [&](const std::string& p) { return c.files.count(p) > 0; };
        EXPECT_EQ(EfiBootImageOf('E', exists), c.image) << c.image;
    }
    EXPECT_EQ(EfiBootImageOf('\0', [](const std::string&) { return true; }), "");
}

// The hybrid flag makes an isohybrid OK record required: mkisofs OK alone fails, with an empty
// reason. The reason is the tool's output line before the failure record. When only status records
// precede it, the tool is named instead.
TEST(HybridVerdict, TheImageIsGoodOnlyWhenEveryToolOfTheRunSucceeded) {
    const std::string mkisofsOk = "Kelvra status: mkisofs.exe OK\r\n";
    const std::string hybridOk = "Kelvra status: isohybrid.exe OK\r\n";
    const std::string hybridFailedRecord = "Kelvra status: isohybrid.exe FAILED\r\n";
    const std::string hybridFailed =
        "isohybrid: /tmp/new.iso.kelvra-part: could not find boot record\r\n" + hybridFailedRecord;
    struct Case {
        std::string log;
        bool hybrid;
        bool success;
        const char* reason;
    } cases[] = {
        {mkisofsOk + hybridOk, true, true, ""},
        {mkisofsOk + hybridFailed, true, false,
         "isohybrid: /tmp/new.iso.kelvra-part: could not find boot record"},
        // A failure that said nothing is named by its record: never a silent "bootable".
        {mkisofsOk + hybridFailedRecord, true, false, "isohybrid.exe failed."},
        {"isohybrid.exe: could not run /bin/sh\r\n" + hybridFailedRecord, true, false,
         "isohybrid.exe: could not run /bin/sh"},
        // The step was due but never ran (the batch stopped after mkisofs).
        {mkisofsOk, true, false, ""},
        {"genisoimage: No space left on device.\r\nKelvra status: mkisofs.exe FAILED\r\n", true,
         false,
         "genisoimage: No space left on device."},
        // Without the step, as before.
        {mkisofsOk, false, true, ""},
        {mkisofsOk + hybridFailed, false, false,
         "isohybrid: /tmp/new.iso.kelvra-part: could not find boot record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        EXPECT_EQ(BuildSucceeded(c.log, 4096, c.hybrid), c.success);
        // A size of 0 fails whatever the log says.
        EXPECT_FALSE(BuildSucceeded(c.log, 0, c.hybrid));
        EXPECT_EQ(BuildFailureReason(c.log), c.reason);
    }
    // The reason sits between the heading and the pointer to the log, joined by "\n\r".
    EXPECT_EQ(BuildFailureMessage("D:\\new.iso", mkisofsOk + hybridFailed),
              "Couldn't create D:\\new.iso.\n\risohybrid: /tmp/new.iso.kelvra-part: could not "
              "find boot record\n\rPlease check the CreateISO.log file for details");
}

TEST(HybridVerdict, TheSuccessMessageSaysWhatTheImageBootsFrom) {
    EXPECT_EQ(BuildSuccessMessage("D:\\new.iso", true),
              "D:\\new.iso successfully created...\r\nIt boots from a CD, and from a USB stick "
              "when written to it with a raw image writer.");
    EXPECT_EQ(BuildSuccessMessage("D:\\new.iso", false),
              "D:\\new.iso successfully created...\r\nIt boots from a CD only: with "
              "isohybrid.exe beside the program, the new image also boots from a USB stick "
              "written raw.");
}

// For the CD the image is a read-only cdrom. For the stick it is a raw USB drive with snapshot=on,
// so the guest's writes are not kept in the file. -name shows only the file name, with its commas
// doubled as well.
TEST(TestBoot, QemuCommandLineForTheCdAndTheStick) {
    EXPECT_EQ(TestBootParameters("D:\\out\\My new.iso", false),
              "-name \"Kelvra test boot: My new.iso\" -m 1024 -boot d -drive "
              "\"media=cdrom,readonly=on,file=D:\\out\\My new.iso\"");
    // A comma in the path is doubled, or QEMU would read the rest as options.
    EXPECT_EQ(TestBootParameters("D:\\a,b\\x,y.iso", true),
              "-name \"Kelvra test boot: x,,y.iso\" -m 1024 -device qemu-xhci -drive "
              "\"if=none,id=stick,format=raw,snapshot=on,file=D:\\a,,b\\x,,y.iso\" -device "
              "usb-storage,drive=stick,bootindex=0");
}

TEST(TestBoot, WhereQemuIsLookedForAndWhatIsSaidWithout) {
    // The copy beside the program comes first. An empty Program Files leaves only that one.
    EXPECT_EQ(QemuCandidates("C:\\Kelvra\\", "C:\\Program Files"),
              (Lines{"C:\\Kelvra\\qemu-system-x86_64.exe",
                     "C:\\Program Files\\qemu\\qemu-system-x86_64.exe"}));
    EXPECT_EQ(QemuCandidates("C:\\Kelvra\\", ""), (Lines{"C:\\Kelvra\\qemu-system-x86_64.exe"}));
    EXPECT_EQ(QemuMissingText("C:\\Kelvra\\", "C:\\Program Files"),
              "Test boot needs QEMU: put qemu-system-x86_64.exe beside the program (C:\\Kelvra\\) "
              "or install QEMU for Windows into C:\\Program Files\\qemu.");
}

// LastOutputLine gives the last line that is not blank, with trailing spaces cut. Empty or
// whitespace-only output gives "", and the message then has no second line.
TEST(TestBoot, AFailedStartIsToldWithTheLastLineOfItsOutput) {
    struct Case {
        const char* output;
        const char* line;
    } cases[] = {
        {"qemu-system-x86_64: -drive file=x: Could not open 'x': No such file\r\n\r\n  \r\n",
         "qemu-system-x86_64: -drive file=x: Could not open 'x': No such file"},
        {"first\nsecond   \n", "second"},
        {"", ""},
        {"\r\n \r\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastOutputLine(c.output), c.line) << c.output;
    EXPECT_EQ(TestBootFailedMessage("D:\\new.iso", "gtk initialization failed\n"),
              "The test machine for D:\\new.iso did not start or ended at once.\r\ngtk "
              "initialization failed");
    EXPECT_EQ(TestBootFailedMessage("D:\\new.iso", ""),
              "The test machine for D:\\new.iso did not start or ended at once.");
}

} // namespace
