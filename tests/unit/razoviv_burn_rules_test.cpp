// Recorder discovery and the burn script without windows: ScanBus.bat, the bus scan's device
// lines, BurnISO.bat and the verdict from the statuses it records.
#include "common/BatchBanner.h"
#include "razoviv/burn/BurnRules.h"

#include <gtest/gtest.h>

using namespace kelvra::razoviv;

namespace {

// cdrecord's own header, as it starts every scan.
const std::string kHeader =
    "Cdrecord-Clone 2.01.01a03 (i686-pc-cygwin) Copyright (C) 1995-2005 J\xf6rg Schilling\r\n"
    "scsidev: 'ASPI'\r\n"
    "devname: 'ASPI'\r\n"
    "scsibus: -1 target: -1 lun: -1\r\n"
    "Warning: Using ASPI interface.\r\n"
    "Using libscg version 'schily-0.8'.\r\n";

// No banner, and only "%" is doubled: & ! ^ and UTF-8 bytes stay as written.
TEST(ScanBusBatch, ThreeLinesWithoutBannerCallingTheProgramFoldersCdrecord) {
    EXPECT_EQ(ScanBusBatchLines(R"(C:\Program Files\Kelvra\)"),
              (std::vector<std::string>{
                  "@ECHO OFF", "Del Scanbus.log",
                  R"("C:\Program Files\Kelvra\cdrecord.exe" -scanbus > ScanBus.log)"}));
    EXPECT_EQ(ScanBusBatchLines(R"(D:\100% A&B !x^ \xc3\xa9\)").back(),
              R"("D:\100%% A&B !x^ \xc3\xa9\cdrecord.exe" -scanbus > ScanBus.log)");
}

// A device line gives an entry made of its address, vendor and product, taken from between the
// apostrophes. It counts only for Removable CD-ROM. Entries are added in reverse order, and
// deviceLines keep the read order without the leading whitespace or the line end.
TEST(ScanBusLog, DeviceLinesBecomeEntries) {
    struct Case {
        const char* name;
        std::string log;
        std::vector<std::string> entries;     // in the order they are added
        std::vector<std::string> deviceLines; // what the hidden buffer keeps
        int selected;
    } cases[] = {
        {"two recorders: the later one first, the RW one selected",
         kHeader + "scsibus0:\r\n"
                   "\t0,0,0\t  0) 'PLEXTOR ' 'DVDR   PX-716A  ' '1.07' Removable CD-ROM\r\n"
                   "\t0,1,0\t  1) 'HL-DT-ST' 'DVD-RAM GSA-4163' 'A105' Removable CD-ROM\r\n"
                   "\t0,2,0\t  2) *\r\n",
         {"0,1,0 HL-DT-ST DVD-RAM GSA-4163", "0,0,0 PLEXTOR  DVDR   PX-716A  "},
         {"0,0,0\t  0) 'PLEXTOR ' 'DVDR   PX-716A  ' '1.07' Removable CD-ROM",
          "0,1,0\t  1) 'HL-DT-ST' 'DVD-RAM GSA-4163' 'A105' Removable CD-ROM"},
         0},
        {"RW selected although it is not first",
         "\t1,0,0\t100) 'LITE-ON ' 'LTR-52327S RW   ' 'QS58' Removable CD-ROM\n"
         "\t1,1,0\t101) 'TSSTcorp' 'CD-ROM TS-H192C ' 'DE01' Removable CD-ROM\n",
         {"1,1,0 TSSTcorp CD-ROM TS-H192C ", "1,0,0 LITE-ON  LTR-52327S RW   "},
         {"1,0,0\t100) 'LITE-ON ' 'LTR-52327S RW   ' 'QS58' Removable CD-ROM",
          "1,1,0\t101) 'TSSTcorp' 'CD-ROM TS-H192C ' 'DE01' Removable CD-ROM"},
         1},
        {"a hard disk only",
         kHeader + "scsibus0:\r\n\t0,0,0\t  0) 'ATA     ' 'ST380011A       ' '3.06' Disk\r\n",
         {},
         {},
         -1},
        {"target 10: the whole address, vendor and product between their apostrophes",
         "\t0,10,0\t 10) 'SONY    ' 'DVD RW DRU-820A ' '1.0a' Removable CD-ROM\r\n",
         {"0,10,0 SONY     DVD RW DRU-820A "},
         {"0,10,0\t 10) 'SONY    ' 'DVD RW DRU-820A ' '1.0a' Removable CD-ROM"},
         0},
        {"spaces instead of tabs",
         "    0,3,0      3) 'NEC     ' 'DVD_RW ND-3540A ' '1.01' Removable CD-ROM\r\n",
         {"0,3,0 NEC      DVD_RW ND-3540A "},
         {"0,3,0      3) 'NEC     ' 'DVD_RW ND-3540A ' '1.01' Removable CD-ROM"},
         0},
        {"an empty log", "", {}, {}, -1},
        {"header only", kHeader, {}, {}, -1},
        {"apostrophes elsewhere than in column 19 or 20",
         "\t0,1,0\t 1) 'HL-DT-ST' 'DVD-RAM GSA-4163' 'A105' Removable CD-ROM\r\n"
         "\t0,1,0\t    1) 'HL-DT-ST' 'DVD-RAM GSA-4163' 'A105' Removable CD-ROM\r\n"
         "'HL-DT-ST' 'DVD-RAM GSA-4163' 'A105' Removable CD-ROM\r\n"
         "\t0,1,0\t  1) HL-DT-ST DVD-RAM GSA-4163 A105 Removable CD-ROM\r\n"
         "short 'line'\r\n",
         {},
         {},
         -1},
        {"CR alone ends a line, as LF and CR LF do",
         "\t0,1,0\t  1) 'A       ' 'B               ' '1   ' Removable CD-ROM\r"
         "\t0,2,0\t  2) 'C       ' 'D               ' '1   ' Removable CD-ROM",
         {"0,2,0 C        D               ", "0,1,0 A        B               "},
         {"0,1,0\t  1) 'A       ' 'B               ' '1   ' Removable CD-ROM",
          "0,2,0\t  2) 'C       ' 'D               ' '1   ' Removable CD-ROM"},
         0},
    };
    // The selection is the first entry holding "rw" in any case, else 0, or -1 with no entries.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderScan scan = ParseScanBusLog(c.log);
        EXPECT_EQ(scan.entries, c.entries);
        // The buffer holds the lines as they were read, tabs shown as four spaces.
        std::vector<std::string> expectedLines;
        for (std::string line : c.deviceLines) {
            for (size_t p; (p = line.find('\t')) != std::string::npos;)
                line.replace(p, 1, "    ");
            expectedLines.push_back(line);
        }
        EXPECT_EQ(scan.deviceLines, expectedLines);
        EXPECT_EQ(RecorderToSelect(scan.entries), c.selected);
    }
}

TEST(ScanBusLog, ASecondScanAppendsItsRecordersAgain) {
    const std::string log = "\t0,0,0\t  0) 'PLEXTOR ' 'DVDR   PX-716A  ' '1.07' Removable CD-ROM\n"
                            "\t0,1,0\t  1) 'HL-DT-ST' 'DVD-RAM RW-4163 ' 'A105' Removable CD-ROM\n";
    std::vector<std::string> list;
    // Entries of each scan are appended, so duplicates are expected and the first RW entry, index
    // 0, wins.
    for (int scan = 0; scan < 2; ++scan)
        for (const std::string& e : ParseScanBusLog(log).entries)
            list.push_back(e);
    EXPECT_EQ(list, (std::vector<std::string>{
                        "0,1,0 HL-DT-ST DVD-RAM RW-4163 ", "0,0,0 PLEXTOR  DVDR   PX-716A  ",
                        "0,1,0 HL-DT-ST DVD-RAM RW-4163 ", "0,0,0 PLEXTOR  DVDR   PX-716A  "}));
    EXPECT_EQ(RecorderToSelect(list), 0);
    EXPECT_EQ(RecorderToSelect({"0,0,0 A B", "0,1,0 X dvd-rw"}), 1) << "any letter case";
}

TEST(ScanBusLog, DeviceAddressIsTheEntrysFirstField) {
    // The address is everything before the first space, so two-digit targets survive whole.
    EXPECT_EQ(DeviceAddressOf("0,1,0 HL-DT-ST DVD-RAM GSA-4163"), "0,1,0");
    EXPECT_EQ(DeviceAddressOf("0,10,0 SONY     DVD RW DRU-820A "), "0,10,0");
    EXPECT_EQ(DeviceAddressOf(""), "");
}

// The lines after the banner.
std::vector<std::string> Commands(const BurnSettings& s) {
    std::vector<std::string> lines = BurnIsoBatchLines(s);
    EXPECT_GE(lines.size(), kelvra::kBannerLineCount);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + kelvra::kBannerLineCount),
              kelvra::BatchBannerLines(kelvra::kRazovivCreatorLine, kBurnFunctionText));
    return std::vector<std::string>(lines.begin() + kelvra::kBannerLineCount, lines.end());
}

// The OK record is echoed after the FAILED one, each guarded by the opposite ERRORLEVEL test, so
// exactly one of them is logged.
const std::string kDone = "IF NOT ERRORLEVEL 1 ECHO Kelvra status: cdrecord.exe OK>> BurnISO.log";
const std::string kFailed = "IF ERRORLEVEL 1 ECHO Kelvra status: cdrecord.exe FAILED>> BurnISO.log";

// Settings are given in this order: cdrecord path, device, image, then the erase, Burnfree and
// Overburn flags. The burn writes the log with ">" when it runs alone and appends with ">>" after
// an erase, which itself starts the log.
TEST(BurnIsoBatch, Lines) {
    const std::string c = R"("C:\Kelvra\cdrecord.exe")";
    struct Case {
        const char* name;
        BurnSettings settings;
        std::vector<std::string> commands;
    } cases[] = {
        {"erase off, options off",
         {R"(C:\Kelvra\cdrecord.exe)", "0,1,0", R"(C:\My.iso)", false, false, false},
         {"", "ECHO Burn our ISO", "", c + R"( -v -data -dao dev=0,1,0 "C:\My.iso" > BurnISO.log)",
          kFailed, kDone}},
        {"erase on, Burnfree and Overburn on",
         {R"(C:\Kelvra\cdrecord.exe)", "0,1,0", R"(C:\My.iso)", true, true, true},
         {"", "ECHO Erase the CD-RW first", c + " dev=0,1,0 -blank=fast > BurnISO.log", kFailed,
          kDone, "", "ECHO Burn our ISO", "",
          c + R"( -v -data -dao dev=0,1,0 driveropts=burnfree -overburn "C:\My.iso" >> BurnISO.log)",
          kFailed, kDone}},
        {"Burnfree alone",
         {R"(C:\Kelvra\cdrecord.exe)", "0,1,0", R"(C:\My.iso)", false, true, false},
         {"", "ECHO Burn our ISO", "",
          c + R"( -v -data -dao dev=0,1,0 driveropts=burnfree "C:\My.iso" > BurnISO.log)", kFailed,
          kDone}},
        {"Overburn alone, target 10",
         {R"(C:\Kelvra\cdrecord.exe)", "0,10,0", R"(C:\My.iso)", false, false, true},
         {"", "ECHO Burn our ISO", "",
          c + R"( -v -data -dao dev=0,10,0 -overburn "C:\My.iso" > BurnISO.log)", kFailed, kDone}},
        {"paths with spaces, & % ! ^ and a letter beyond ASCII",
         {R"(D:\My Tools & 100%\cdrecord.exe)", "0,1,0",
          "E:\\A&B 50% !wow! ^x \xc3\xa9t\xc3\xa9.iso", false, false, false},
         {"", "ECHO Burn our ISO", "",
          R"("D:\My Tools & 100%%\cdrecord.exe" -v -data -dao dev=0,1,0 "E:\A&B 50%% !wow! ^x )"
          "\xc3\xa9t\xc3\xa9.iso\" > BurnISO.log",
          kFailed, kDone}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Commands(k.settings), k.commands);
        // With erase on, there are two cdrecord commands, and the verdict needs as many status
        // records.
        EXPECT_EQ(CdrecordCommandCount(k.settings), k.settings.erase ? 2 : 1);
    }
}

TEST(BurnIsoBatch, CdSourceRunsTheWorkspaceCopy) {
    // The third argument picks the workspace folder, adding the backslash that the program folder
    // already ends with.
    EXPECT_EQ(CdrecordPathFor(R"(C:\Kelvra\)", R"(D:\KelvraTemp)", false),
              R"(C:\Kelvra\cdrecord.exe)");
    EXPECT_EQ(CdrecordPathFor(R"(C:\Kelvra\)", R"(D:\KelvraTemp)", true),
              R"(D:\KelvraTemp\cdrecord.exe)");
    // The flags left out default to off, so the burn command is the fourth line after the banner.
    BurnSettings s{CdrecordPathFor(R"(C:\Kelvra\)", R"(D:\KelvraTemp)", true), "0,1,0",
                   R"(E:\x.iso)"};
    EXPECT_EQ(Commands(s)[3],
              R"("D:\KelvraTemp\cdrecord.exe" -v -data -dao dev=0,1,0 "E:\x.iso" > BurnISO.log)");
}

// The last `commands` status records, each at the start of a line, must all be OK. Fewer records
// than commands means failure, and earlier records from an older run are ignored.
TEST(BurnVerdict, EveryCdrecordCommandMustHaveSucceeded) {
    const std::string done = "Kelvra status: cdrecord.exe OK\r\n";
    const std::string failed = "Kelvra status: cdrecord.exe FAILED\r\n";
    const std::string longLog(5000, 'x');
    struct Case {
        const char* name;
        std::string log;
        int commands;
        bool success;
    } cases[] = {
        {"a short log of a good burn", "Writing... 100%\r\n" + done, 1, true},
        {"a long log of a failed burn", longLog + "\r\n" + failed, 1, false},
        {"erase and burn both good", "blank\r\n" + done + "burn\r\n" + done, 2, true},
        {"erase failed, burn good", failed + done, 2, false},
        {"erase good, burn failed", done + failed, 2, false},
        {"an earlier run's failure before this run's records", failed + done + done, 2, true},
        {"the run ended before the burn", done, 2, false},
        {"no status at all (the batch did not run)", "", 1, false},
        {"a status inside another line does not count", "xKelvra status: cdrecord.exe OK\n",
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BurnSucceeded(c.log, c.commands), c.success);
    }
}

TEST(BurnVerdict, Messages) {
    // The failure message uses the same "\n\r" separator as the build's, naming BurnISO.log.
    EXPECT_EQ(BurnSuccessMessage(R"(C:\My.iso)"), R"(C:\My.iso successfully burned...)");
    EXPECT_EQ(BurnFailureMessage(R"(C:\My.iso)"),
              "Couldn't burn C:\\My.iso.\n\rPlease check the BurnISO.log file for details");
}

} // namespace
