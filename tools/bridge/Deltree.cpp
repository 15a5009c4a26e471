// Deltree.exe [/Y] path...: removes each folder with everything in it, or each file. The
// batch files of Windows 95/98/ME call it by name, so it lies where the command interpreter
// finds it (the Windows folder). A drive's root is never removed.
#include "Bridge.h"

#include <stdexcept>

namespace {

std::vector<std::string> MapDeltreeArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> paths;
    for (const std::string& a : arguments)
        if (a.empty() || a[0] != '/')
            paths.push_back(a);
        else if (a != "/Y" && a != "/y")
            throw std::runtime_error("unknown switch " + a);
    std::vector<std::string> unix = kelvra::bridge::AllPaths(paths);
    for (const std::string& path : unix) {
        size_t slashes = 0;
        for (char c : path)
            slashes += c == '/';
        // "/", "/home" and a dosdevices drive root are too close to everything to remove.
        if (slashes < 2 || path.back() == '/' || path.ends_with(":"))
            throw std::runtime_error("refusing to remove " + path);
    }
    return unix;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    return Main({"Deltree.exe", "/bin/rm", {"-rf", "--"}, MapDeltreeArguments}, argc, argv);
}
