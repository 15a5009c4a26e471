#pragma once
// The stick page's decisions that need no window: which drives it refuses, the warning,
// CreateUSB.bat, and whether a run made a stick.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

inline constexpr std::string_view kCreateUsbFunctionText =
    "Make a bootable USB stick (syslinux.exe) and xcopy all vrel files";

// The log's bare name: the batch runs in the workspace.
inline constexpr std::string_view kCreateUsbLogName = "CreateUSB.log";

// Lines that CreateUSB.bat adds to its log after each tool, so that the verdict knows how the
// tool ended (the command interpreter's own exit code says nothing about it).
inline constexpr std::string_view kSyslinuxTool = "syslinux.exe";
inline constexpr std::string_view kXcopyTool = "xcopy";

// Neither A, nor B, nor the system drive: the page warns about it when entered.
bool IsAcceptableWarningTarget(char letter, char systemDrive);

// "Please be aware that all data on your USB drive (E:) will be removed !"
std::string UsbWarningText(char letter);

// Drives that a stick run never offers, formats or empties, even with -EXPERT.
struct KeptDrives {
    // The system drive, the Windows folder's, the program's, the workspace's and the images'.
    std::vector<char> letters;
    // Under Wine: the user's home as a Unix path (empty when not known). A drive that is the
    // file system's root or holds the home is kept too.
    std::string unixHome;
};

// The drive letter of a path ("e:\x" gives 'E'); NUL for any other kind of path.
char DriveLetterOf(std::string_view path);

// A Unix path without doubled or trailing slashes, "." and ".." parts ("/" stays "/"); empty
// for a relative or empty path.
std::string NormalUnixPath(std::string_view path);

// The folders from the root down to path itself: "/home/me" gives "/", "/home", "/home/me".
// Empty for a relative or empty path.
std::vector<std::string> UnixFoldersDownTo(std::string_view path);

// driveUnixPath is where the drive's root lies on the Unix side (empty: not under Wine, or
// not known). Letters are compared without regard to case.
bool IsKeptDrive(char letter, std::string_view driveUnixPath, const KeptDrives& kept);

// What the drive holds, asked of the system by the caller.
struct DriveProbe {
    std::function<bool(const std::string& path)> isFolder;
    std::function<bool(const std::string& path)> exists; // file or folder
    // A drive never formatted (see KeptDrives); refused like the system drive. May be empty.
    std::function<bool(char letter)> isKept;
};

// The refusal message of Create USB Stick for the drive (NUL: none selected), or nothing when
// the drive may be written. Checks in order: A, B, the system drive or another kept drive; no
// drive; traces of Windows at the drive's root.
std::optional<std::string> UsbRefusal(char letter, char systemDrive, const DriveProbe& probe);

// CreateUSB.bat without line endings. programFolder ends with a backslash; source is the
// drive whose root holds the image's tree, usb the stick. On the NT family the tools' error
// output goes into the log too (Windows 95/98/ME cannot redirect it).
std::vector<std::string> CreateUsbBatchLines(std::string_view programFolder,
                                             std::string_view xcopyExe, char source, char usb,
                                             bool isWinNT);

// The kernels a syslinux configuration boots ("kernel" and "linux" lines), in file order.
std::vector<std::string> KernelsOf(std::string_view syslinuxCfg);

// A file of the image's tree: its path below the root (backslashes) and its size.
struct TreeFile {
    std::string path;
    std::uint64_t size = 0;
};

// A run made a stick when syslinux and xcopy both reported success in the log, and the stick
// has its configuration, the boot loader and every kernel the configuration names at its root,
// and every file of the image's tree with its size (but isolinux.* at the root, which the batch
// removes). The tree is compared because an xcopy that stops on a full stick may still report
// success.
struct StickContents {
    std::optional<std::string> syslinuxCfg; // the file's text, nothing when missing
    // path relative to the root, with / or \\ between folders
    std::function<bool(const std::string& path)> rootHas;
    std::vector<TreeFile> sourceTree;
    // The size of a file on the stick (path as in sourceTree); nothing when it is missing.
    std::function<std::optional<std::uint64_t>(const std::string& path)> sizeOnStick;
};
bool StickCreated(std::string_view log, const StickContents& stick);

// Whether a file of the image's tree must stand on the stick as it is: the batch removes
// isolinux.* at the root, and the installer brings its own ldlinux.* there.
bool CopiedAsIs(const std::string& path);

// A note follows the success line; a reason stands between the failure's two lines.
std::string UsbSuccessMessage(char usb, std::string_view note = {});
std::string UsbFailureMessage(char usb, std::string_view reason = {});

} // namespace kelvra::razoviv
