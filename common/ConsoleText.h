#pragma once
// Text from a GUI program to whoever started it: the standard output it was handed (a pipe or
// file), or else the console of the parent process. Nowhere when there is neither.
#include <string>

namespace kelvra {

void WriteToStarter(const std::string& utf8);

} // namespace kelvra
