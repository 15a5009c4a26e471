#pragma once
// What the two image mounters (FileDisk.exe, Daemon.exe) share under Wine: an image is mounted
// in user space with fuseiso (no copy, instant), or, where FUSE is missing, unpacked once with
// osirrox into a cache keyed by the image's path, size and time; a drive letter of the Wine
// prefix then points at it as a CD drive (the mount manager makes the dosdevices link and
// records the drive type).
//
// Each mounter keeps its state in a folder of the prefix (<prefix>/kelvra-mounts/<mounter>):
// one medium folder per drive or device, and small marker files that say which letters are
// its own, so that it never takes a drive away that it did not make.
#include <optional>
#include <string>
#include <vector>

namespace kelvra::bridge {

// <prefix>/kelvra-mounts/<mounter> as a Unix path, created when missing; nothing when the
// prefix cannot be found.
std::optional<std::string> MountStateFolder(const std::string& mounter);

// The letter is a drive of the prefix (its link exists, with or without a medium).
bool DriveDefined(char letter);
// Makes the letter a CD drive whose root is unixFolder (which need not exist yet: until it
// does, the drive has no medium). Takes away what the letter was before.
bool DefineCdDrive(char letter, const std::string& unixFolder);
// Takes the letter away from the prefix.
bool RemoveDrive(char letter);
// Asks Wine's mount manager to make the letter a drive of the given type whose root is
// unixPath; an empty unixPath takes the letter away.
bool DefineUnixDrive(char letter, unsigned type, const std::string& unixPath);

// Makes mediumFolder show the image's tree: a FUSE mount, or a link to the unpacked cache.
// Whatever the folder showed before is released first.
bool AttachImage(const std::string& mediumFolder, const std::string& unixImage);
// Unmounts or unlinks mediumFolder; afterwards it does not exist.
bool ReleaseImage(const std::string& mediumFolder);

// Small text files of the state folder (Unix paths), through the prefix's Z: drive.
std::optional<std::string> ReadStateFile(const std::string& unixPath);
bool WriteStateFile(const std::string& unixPath, const std::string& text);
bool DeleteStateFile(const std::string& unixPath);

// "X:" or "x:" (an optional trailing backslash allowed) to the upper-case letter.
std::optional<char> DriveArgument(const std::string& text);
// The full Windows path of an argument as given, translated to a Unix path.
std::optional<std::string> UnixImagePath(const std::string& windowsPath);

// What each mounter's entry point checks first: that it runs under Wine, that it was given
// arguments, and where its state folder is. Reports on stderr and gives the exit status to end
// with when one of them fails.
struct MounterStart {
    std::vector<std::string> args;
    std::string stateFolder;
    std::optional<int> exitStatus;
};
MounterStart StartMounter(const char* name, const char* onWindows, const char* usage,
                          const std::string& mounter, int argc, wchar_t** argv);

// A command-line option, letter case ignored.
bool IsOption(const std::string& argument, const char* option);

} // namespace kelvra::bridge
