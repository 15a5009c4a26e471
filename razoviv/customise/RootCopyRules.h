#pragma once
// The root copy and wallpaper without windows: the shell's copy results, the wallpaper names
// and the texts of the Replace / Merge question.
#include <array>
#include <string_view>

namespace kelvra::razoviv {

// The shell's file operation result that counts as a finished copy: 0, and 7, which some
// shells return for a copy that did arrive.
bool ShellCopySucceeded(int result);

// The three files that the live system's desktops take as wallpaper, each appended to the
// workspace folder as written.
inline constexpr std::array<std::string_view, 3> kWallpaperNames = {
    "/rootcopy/opt/kde/share/wallpapers/vrel-wallpaper.jpg",
    "/rootcopy/usr/share/pixmaps/backgrounds/gnox.png",
    "/rootcopy/usr/share/xfce4/backdrops/vrel-wallpaper.jpg",
};

inline constexpr std::string_view kRootCopyQuestionCaption = "Kelvra Razoviv message:";
inline constexpr std::string_view kRootCopyQuestion =
    "The original ISO image contains already a rootcopy folder and files \r\n"
    "Should I replace the original folders and files or merge both folders and files? ";

} // namespace kelvra::razoviv
