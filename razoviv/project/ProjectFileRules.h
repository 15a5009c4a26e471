#pragma once
// A saved edition: every choice of the wizard's pages in a small UTF-8 text file, one
// key=value a line under a header, so that an edition can be opened again or rebuilt from a
// script. Passwords never go into it: only whether the live system asks for them or has them
// typed now.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

inline constexpr std::string_view kProjectHeader = "[Kelvra project]";
inline constexpr int kProjectVersion = 1;
inline constexpr std::string_view kProjectExtension = ".kelvra";

// The items of "Source type:" on the "Select source" page, in their order there.
enum class ProjectSource { Cd = 0, IsoDefault = 1, IsoDaemon = 2 };
// How the live system gets a password.
enum class PasswordChoice { None, Ask, TypedNow };

struct Project {
    ProjectSource source = ProjectSource::IsoDefault;
    std::string image; // the source image (the two image types)
    char cdDrive = '\0';
    // The files put on each tab of "Add modules", full paths.
    std::vector<std::string> modules, optional, extra;
    // Files of the source marked for removal, relative to the source's root ("modules\x.xzm"):
    // the image is mounted at whatever letter is free.
    std::vector<std::string> removals;
    int xorg = 0; // 0 nogui, 1 gui, 2 guisafe, 3 guifast
    // The words of the plain boot options that are checked (nohotplug, copy2ram, ...).
    std::vector<std::string> options;
    PasswordChoice webconfig = PasswordChoice::None, root = PasswordChoice::None;
    std::string custom;
    std::string rootCopyFolder;
    bool rootCopyMerge = true; // the answer to Replace/Merge
    std::string wallpaper;
    std::string newImage;
    std::string recorder; // the recorder list's entry, as the bus scan shows it
    std::string speed = "MAX";
    bool burnFree = false, overburn = false, erase = false;
    bool verify = true; // the disc read back after writing
    char stickDrive = '\0';
    bool stickVerify = true; // every copied file compared with the image's

    bool operator==(const Project&) const = default;
};

struct ProjectReading {
    std::optional<Project> project; // nothing when the file is refused
    std::string error;              // why, naming the line ("Line 4: ...")
    // Keys of a later version that this one does not know, by line; they were left out.
    std::vector<std::string> ignoredKeys;
};

// Reads the text of a project file. A file that is not one, a line without "=", a key this
// version does not know, a value out of range or a key given twice: refused whole. Keys that
// a later version wrote are named and skipped.
ProjectReading ParseProject(std::string_view text);

// The file's text, lines ending in CR LF. Throws std::invalid_argument for a value that a line
// cannot hold (a line break or another control character), naming its key.
std::string WriteProject(const Project& project);

// "xorg" values, by item.
std::string_view XorgWord(int item);

} // namespace kelvra::razoviv
