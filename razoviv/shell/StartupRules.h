#pragma once
// The wizard's start-up decisions that need no window: workspace names, the mount letter,
// the command-line switch, the caption, the failure message and where the tools live.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

inline constexpr std::string_view kApplicationTitle = "KelvraRazoviv";
inline constexpr std::string_view kVersion = "1.4.1";
// Caption of every message box of the wizard.
inline constexpr std::string_view kMessageCaption = "Kelvra creator";

// The fixed names of the workspace, all under WorkDir.
struct WorkspacePaths {
    std::string WorkDir, WorkRootCopyDir, CreateIsoBatchFile, CreateIsoLogFile, CreateUsbBatchFile,
        CreateUsbLogFile, BurnIsoBatchFile, BurnIsoLogFile, ScanBusBatchFile, ScanBusLogFile,
        BootConfigFile, BootConfigTempFile, ExcludeListFile, IncludeListFile;
    // Where the program folder's isolinux.bin is copied at every start.
    std::string BootLoaderCopy;
};

// The workspace lies in the root of the drive that holds the temporary folder, whatever the
// folder itself is: "D:\Users\me\Temp" gives D:\KelvraTemp. A temporary folder without a
// drive letter (\\server\share\tmp) gives the system folder's drive.
WorkspacePaths WorkspaceFor(std::string_view temporaryFolder, std::string_view systemFolder);

// Shown when the workspace cannot be created or written; reason says why (the system's
// message). Lines are separated by CR LF.
std::string WorkspaceFailureMessage(std::string_view workDir, std::string_view reason);
// The reason given when the workspace's drive is not there.
std::string MissingDriveReason(char drive);
// The reason given when a file stands where the workspace folder should be.
inline constexpr std::string_view kWorkspaceIsAFile = "A file of that name is in its place.";

// The first letter from C: upward whose bit (A: is bit 0) is clear in the mask of drives in
// use; NUL when C: to Z: are all taken.
char FreeDriveLetter(std::uint32_t drivesInUse);

// True when the first argument, upper-cased, is "-EXPERT". Later arguments are not looked at.
bool IsExpertSwitch(const std::vector<std::string>& arguments);

// The edition is marked when images cannot be mounted with the default tool or discs cannot
// be burnt.
bool IsCdEdition(bool isoDefaultAvailable, bool hasCdrecord);
std::string WindowCaption(bool cdEdition);

// The message shown when isolinux.bin or Mkisofs.exe is missing; programFolder ends in a
// backslash. Lines are separated by CR LF.
std::string StartupFailureMessage(std::string_view programFolder);

// The file-copy program: the system folder's Xcopy.exe on the NT family, the Windows
// folder's Command\XCopy32.exe on Windows 95, 98 and ME.
std::string XcopyExeFor(bool isWinNT, std::string_view systemFolder,
                        std::string_view windowsFolder);
std::string DaemonToolsExeFor(std::string_view programFilesFolder);
std::string FileDiskDriverFor(std::string_view systemFolder);

} // namespace kelvra::razoviv
