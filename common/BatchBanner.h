#pragma once
// The comment box at the top of every generated batch file.
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

// Creator lines (line 4 of the banner), complete box lines of 80 characters.
inline constexpr std::string_view kRazovivCreatorLine =
    "REM ## This batch file is created by Kelvra creator version 1.4.1             ##";
inline constexpr std::string_view kPatchCreatorLine =
    "REM ## This batch file is created by Kelvra Patch                             ##";

// Widest text that fits between "REM ## " and the closing "##".
inline constexpr size_t kBoxTextWidth = 71;
inline constexpr size_t kBannerLineCount = 28;

// One 80-character box line: "REM ##", a space, the text padded to 71 characters, "##".
// The function line alone starts with "REm". Text is UTF-8 and measured in characters, since
// each becomes one byte in the ANSI file. Text longer than 71 characters is cut to 71: a
// banner is a comment, and a ragged box would be worse than a shortened description.
std::string BoxLine(std::string_view text, bool functionLine = false);

// The 28 banner lines, without line endings. creatorLine is a complete line such as
// kRazovivCreatorLine; functionText says what the batch file does.
std::vector<std::string> BatchBannerLines(std::string_view creatorLine,
                                          std::string_view functionText);

// Appends the 28 banner lines to the lines of a batch file being built.
void WriteBatchBanner(std::vector<std::string>& lines, std::string_view creatorLine,
                      std::string_view functionText);

} // namespace kelvra
