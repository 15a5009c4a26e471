/*
 * Splits and joins Windows paths purely as text, with no calls to the file system. A colon counts
 * as a separator just like a backslash, so a drive-relative path such as "C:name" splits into "C:"
 * and "name".
 */
#include "common/PathText.h"

namespace kelvra {

namespace {

// Position just after the last backslash or colon, or 0.
size_t FileNameStart(std::string_view path) {
    size_t pos = path.find_last_of("\\:");
    return pos == std::string_view::npos ? 0 : pos + 1;
}

} // namespace

std::string FolderOf(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string FileNameOf(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string DriveRoot(char letter) {
    return std::string(1, letter) + ":\\";
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += name;
    return path;
}

// The blanks are trimmed first, and then one pair of quotes is removed only when both ends carry
// one: `  "D:\a b"` followed by a line end gives D:\a b, while a single `"` is kept as it is.
std::string TypedPath(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

} // namespace kelvra
