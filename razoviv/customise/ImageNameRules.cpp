/*
 * Decides whether a file can go into the new image under its name, returning a message for the
 * user or an empty string. ImageNameRefusal takes the last path component's image name and checks
 * it against the Joliet length, counted by Utf16Length. It then checks the name and the short path
 * against the list file's code page, stopping at the first failure.
 */
#include "razoviv/customise/ImageNameRules.h"

#include "razoviv/build/CreateIsoRules.h"

namespace kelvra::razoviv {

namespace {

// UTF-16 units of UTF-8 text: a character above U+FFFF takes two.
size_t Utf16Length(std::string_view utf8) {
    // Counts each byte that is not a continuation byte (10xxxxxx), and a four-byte lead (0xF0 and
    // above) counts two: "é" (C3 A9) gives 1 and U+1F600 (F0 9F 98 80) gives 2.
    size_t units = 0;
    for (char c : utf8) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

std::string ImageNameRefusal(std::string_view path, std::string_view shortPath,
                             const std::function<bool(std::string_view)>& fitsListCodePage) {
    // Without a backslash the whole path is taken as the name.
    const size_t slash = path.rfind('\\');
    const std::string name =
        ImageNameOf(slash == std::string_view::npos ? path : path.substr(slash + 1));
    const std::string again = "\r\nPlease rename the file and add it again.";
    if (Utf16Length(name) > kJolietNameLength)
        return "The name of " + std::string(path) + " is longer than " +
               std::to_string(kJolietNameLength) +
               " characters, which the new image's Windows (Joliet) names cannot hold." + again;
    // The name in the image has no short form to fall back on.
    if (!fitsListCodePage(name))
        return "The name of " + std::string(path) +
               " holds characters that the system's code page lacks: the new image cannot "
               "take it under that name." +
               again;
    // A non-empty short path that fits is required, since it is what the graft line names as the
    // source.
    if (shortPath.empty() || !fitsListCodePage(shortPath))
        return "The path " + std::string(path) +
               " holds characters that the system's code page lacks, and it has no short "
               "(8.3) name that can stand in for it.\r\nPlease move the file to a folder with "
               "a plain name, or rename it, and add it again.";
    return {};
}

} // namespace kelvra::razoviv
