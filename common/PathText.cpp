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

} // namespace kelvra
