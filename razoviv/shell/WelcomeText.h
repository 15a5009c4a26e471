#pragma once
// The lines that scroll over the Welcome page.
#include <string>
#include <vector>

namespace kelvra::razoviv {

std::vector<std::string> WelcomeTextLines();

} // namespace kelvra::razoviv
