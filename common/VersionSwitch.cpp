/*
 * Recognises a version request on the command line and builds the answer line. Only the first
 * argument is tested, against a lower-cased copy, so "--VERSION" also matches.
 */
#include "VersionSwitch.h"

#include <algorithm>
#include <cctype>

namespace kelvra {

bool IsVersionSwitch(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return false;
    std::string first = arguments.front();
    std::transform(first.begin(), first.end(), first.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return first == "--version" || first == "-version" || first == "/version";
}

std::string VersionLine(std::string_view program, std::string_view version) {
    std::string line(program);
    line += ' ';
    line += version;
    line += "\r\n";
    return line;
}

} // namespace kelvra
