#pragma once
// Mounting decisions that need no window: the tools' command lines, the retry chain, how
// Daemon Tools' drive is found, the buttons of "Select source" after each mount action, and
// the texts shown.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelvra::razoviv {

enum class ImageTool { FileDisk, DaemonTools };

// Marker drive of UnmountImage: every image.
inline constexpr char kAllImages = '*';

// Parameters after the tool's quoted path. The image goes as given (the short path).
std::string MountParameters(ImageTool tool, std::string_view imagePath, char drive);
// kAllImages unmounts everything FileDisk mounted; Daemon Tools always empties device 0.
std::string UnmountParameters(ImageTool tool, char drive);
// Passed unexpanded: the installer expands it itself.
inline constexpr std::string_view kDriverInstallerParameters =
    "Filedisk %SYSTEMROOT%\\SYSTEM32\\DRIVERS\\filedisk.sys";

// A failed request is repeated only when the driver installer ran to its end and this was
// at most the fifth request of the program run: at most six requests in one chain, and from
// the sixth request of a run on a failure is final after a single try.
inline constexpr std::int32_t kLastRepeatedAttempt = 5;
bool RepeatMountRequest(bool installerFinished, std::int32_t mountAttempts);

// The letter a FileDisk mount tries: the wanted one while it is free, otherwise the first free
// letter from C: upward (bit n of drivesInUse is letter 'A' + n); NUL when none is free.
// Another wizard may have mounted its image at the letter chosen at start-up.
char MountLetter(std::uint32_t drivesInUse, char wanted);
// Letters one request tries when each shows another image after the mount (two wizards
// mounting at once take the same free letter, and only one of them gets it).
inline constexpr int kMountLetterTries = 4;

// Readiness of the drives D: to Z: (index 0 is D:): the drive's total size could be read.
inline constexpr char kFirstProbedDrive = 'D';
using DriveReadiness = std::array<bool, 23>;
// The first letter from D: upward whose readiness differs; NUL when none does. With
// showsImage, the first such letter that shows the image: a disc put into another drive
// meanwhile is not taken for it.
char FirstChangedDrive(const DriveReadiness& before, const DriveReadiness& after,
                       const std::function<bool(char)>& showsImage = {});

// What "Select source" offers, as the mount actions leave it.
struct MountControls {
    bool mount = true;
    bool umount = false;
    bool umountAll = false;
    bool sourceTypes = true; // the source-type group
    bool next = true;        // Next of "Select source"
    bool burnThisIso = false;
    bool isoToUsb = false;
    bool operator==(const MountControls&) const = default;
};
struct MountedImage {
    ImageTool tool;
    bool vrelTree;        // DistroKind is not 0
    bool burnPageEnabled; // "Burn Kelvra" can be reached
    bool usbPageEnabled;  // "Create Kelvra stick" can be reached
};
MountControls AfterMount(MountControls before, const MountedImage& image);
MountControls AfterFailedMount(MountControls before);
MountControls AfterUmount(MountControls before);
MountControls AfterUmountAll(MountControls before);

// Texts.
inline constexpr std::string_view kNoImageMessage =
    "Please select an ISO file first or download one from the internet..";
inline constexpr std::string_view kMountFailedStatus = "Mounting ISO failed...";
inline constexpr std::string_view kUnmountingStatus = "Unmounting ISO...";
inline constexpr std::string_view kUnmountingAllStatus = "Unmounting all ISO images...";
inline constexpr std::string_view kUnmountedStatus = "Done...";
std::string MountingStatus(ImageTool tool, std::string_view fileName, char drive);
std::string MountedStatus(std::string_view fileName, char drive);
std::string NotVrelImageMessage(std::string_view imagePath);
// The status beside that message: mounted, but nothing to go on with.
std::string MountedNotVrelStatus(std::string_view fileName, char drive);
// The file has no ISO 9660 volume descriptor; no mount tool is started for it.
std::string NotIsoImageMessage(std::string_view imagePath);
// The drive the image was mounted at shows another image.
std::string OtherImageMessage(std::string_view imagePath, char drive);
std::string MountFailedMessage(ImageTool tool);
// The image's path holds a character that the tools' code page cannot carry.
std::string UnpassablePathMessage(std::string_view imagePath);

} // namespace kelvra::razoviv
