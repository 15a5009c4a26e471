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
inline constexpr std::string_view kSyslinuxOkLine = "Kelvra status: syslinux.exe OK";
inline constexpr std::string_view kSyslinuxFailedLine = "Kelvra status: syslinux.exe FAILED";
inline constexpr std::string_view kXcopyOkLine = "Kelvra status: xcopy OK";
inline constexpr std::string_view kXcopyFailedLine = "Kelvra status: xcopy FAILED";

// Neither A, nor B, nor the system drive: the page warns about it when entered.
bool IsAcceptableWarningTarget(char letter, char systemDrive);

// "Please be aware that all data on your USB drive (E:) will be removed !"
std::string UsbWarningText(char letter);

// What the drive holds, asked of the system by the caller.
struct DriveProbe {
    std::function<bool(const std::string& path)> isFolder;
    std::function<bool(const std::string& path)> exists; // file or folder
};

// The refusal message of Create USB Stick for the drive (NUL: none selected), or nothing when
// the drive may be written. Checks in order: A, B or the system drive; no drive; traces of
// Windows at the drive's root.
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

std::string UsbSuccessMessage(char usb);
std::string UsbFailureMessage(char usb);

} // namespace kelvra::razoviv
