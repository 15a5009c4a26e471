// Mkisofs.exe [options] [paths]: the image builder. Options keep their form; an argument that
// is an absolute Windows path (X:\... or X:/...) or an option value of that form is
// translated, so the image's own names (isolinux/isolinux.bin) pass unchanged.
#include "Bridge.h"

#include <stdexcept>

namespace {

bool IsWindowsPath(const std::string& s) {
    return s.size() >= 3 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) &&
           s[1] == ':' && (s[2] == '\\' || s[2] == '/');
}

std::vector<std::string> MapMkisofsArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> out;
    for (const std::string& argument : arguments) {
        if (!IsWindowsPath(argument)) {
            out.push_back(argument);
            continue;
        }
        auto unix = kelvra::bridge::UnixPathOf(argument);
        if (!unix)
            throw std::runtime_error("cannot translate the path " + argument);
        out.push_back(*unix);
    }
    return out;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    return Main({"Mkisofs.exe", "/usr/bin/genisoimage", {}, MapMkisofsArguments}, argc, argv);
}
