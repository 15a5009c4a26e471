#pragma once
// The version switch of both programs: print the version and end, without a window. Packages
// and scripts ask an installed program this way.
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

// True when the first argument is --version, -version or /version, in any letter case.
bool IsVersionSwitch(const std::vector<std::string>& arguments);

// The line printed: "KelvraPatch 1.01".
std::string VersionLine(std::string_view program, std::string_view version);

} // namespace kelvra
