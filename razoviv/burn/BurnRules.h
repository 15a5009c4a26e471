#pragma once
// Recorder discovery and the burn script, without windows: ScanBus.bat, the reading of
// cdrecord's bus scan, BurnISO.bat and the run's verdict.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

inline constexpr std::string_view kBurnFunctionText =
    "Burn a ISO image to your CD-Recorder (cdrecord.exe)";

// What the source page's "Burn this ISO" says when the bus scan found no recorder.
inline constexpr std::string_view kNoRecorderShortcutMessage =
    "Couldn't find a CD\\DVD recorder.\r\n"
    "Hint: Sorry but you need to have administrator rights to burn a CD";

// ScanBus.bat: three lines, no banner. programFolder ends in a backslash.
std::vector<std::string> ScanBusBatchLines(std::string_view programFolder);

// What one reading of ScanBus.log found.
struct RecorderScan {
    // Recorder list entries in the order they are added: the log's last device first.
    std::vector<std::string> entries;
    // The device lines, in log order, with their leading blanks removed (the hidden buffer).
    std::vector<std::string> deviceLines;
};

// Reads the bytes of ScanBus.log. A device line is one whose 19th or 20th character (tabs
// counted as four spaces) is an apostrophe and that does not mention a Disk. Its entry is the
// whole address (the first field: 0,1,0 or 0,10,0), the vendor and the product, each taken
// from between its apostrophes with the padding cdrecord gives it, separated by one space.
RecorderScan ParseScanBusLog(std::string_view log);

// The entry to select: the first whose text holds "RW" in any letter case, else the first;
// -1 for an empty list.
int RecorderToSelect(const std::vector<std::string>& entries);

// The device address of a recorder list entry: its first field.
std::string DeviceAddressOf(std::string_view entry);

// The cdrecord that BurnISO.bat runs: the program folder's, or with a CD source the copy in
// the workspace (workDir without a trailing backslash).
std::string CdrecordPathFor(std::string_view programFolder, std::string_view workDir,
                            bool cdromSource);

struct BurnSettings {
    std::string cdrecord; // full path, unquoted
    std::string device;   // bus,target,lun
    std::string image;    // the image to burn
    bool erase = false;
    bool burnFree = false;
    bool overburn = false;
};

// Each cdrecord command's status goes into BurnISO.log under this name, so that the verdict
// rests on the statuses and not on how much a burner says.
inline constexpr std::string_view kCdrecordTool = "cdrecord.exe";

// BurnISO.bat, banner included.
std::vector<std::string> BurnIsoBatchLines(const BurnSettings& settings);

// How many cdrecord commands BurnISO.bat runs with these settings.
int CdrecordCommandCount(const BurnSettings& settings);

// True when every one of the commands of the run left its success mark in the log, and none
// failed.
bool BurnSucceeded(std::string_view log, int commandCount);

// Why an image cannot be burned or put on a stick: it is missing, or it is no ISO image (an
// empty file, a failed build, something else). Said before anything is erased or formatted.
std::string UnusableImageMessage(std::string_view image, bool exists);

// The messages of the verdict. A reason (why the read-back failed) stands on a line of its
// own between the failure's two lines; a note follows the success line.
std::string BurnSuccessMessage(std::string_view image, std::string_view note = {});
std::string BurnFailureMessage(std::string_view image, std::string_view reason = {});

// How far the recorder is, from the last of its progress lines in the text ("Track 01:   12 of
// 345 MB written", also as the emulations print it): megabytes written and the track's total.
struct RecorderProgress {
    std::uint64_t writtenMb = 0;
    std::uint64_t totalMb = 0;
};
std::optional<RecorderProgress> RecorderProgressOf(std::string_view text);

// The disc read back for the check after a burn: readcd, from the recorder's address, the
// sectors of the image (the end is not included) to its standard output.
inline constexpr std::string_view kReadcdExeName = "readcd.exe";
std::string ReadcdParameters(std::string_view device, std::uint64_t imageSize);

} // namespace kelvra::razoviv
