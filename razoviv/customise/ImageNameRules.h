#pragma once
// Whether a file added on "Add modules" can stand in the new image under its name. The image
// carries Rock Ridge names (what the live system reads) and Joliet names (what Windows reads);
// its graft line is written into include.lst in the ANSI code page.
#include <functional>
#include <string>
#include <string_view>

namespace kelvra::razoviv {

// Joliet holds 64 UTF-16 units of a name; mkisofs cuts a longer one short, its extension
// first, and two names that agree in their first 64 units stop the build.
inline constexpr size_t kJolietNameLength = 64;

// Why the file at path cannot go into the image; empty when it can. fitsListCodePage tells
// whether text can be written into the list file unchanged; shortPath is the form of the path
// that the graft line names as its source (empty when there is none).
std::string ImageNameRefusal(std::string_view path, std::string_view shortPath,
                             const std::function<bool(std::string_view)>& fitsListCodePage);

} // namespace kelvra::razoviv
