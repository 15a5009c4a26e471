#include "BatchText.h"

namespace kelvra {

namespace {

// Position just after the last backslash or colon, or 0.
size_t FileNameStart(std::string_view path) {
    size_t pos = path.find_last_of("\\:");
    return pos == std::string_view::npos ? 0 : pos + 1;
}

} // namespace

std::string QuoteBatchPath(std::string_view path) {
    std::string out;
    out.reserve(path.size() + 2);
    out += '"';
    for (char c : path) {
        out += c;
        if (c == '%')
            out += '%';
    }
    out += '"';
    return out;
}

std::string FolderOf(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string FileNameOf(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

} // namespace kelvra
