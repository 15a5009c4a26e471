#pragma once
// Ends running tools (and, given its own name, the calling program) by executable name.
#include <string>

namespace kelvra {

// Terminates (exit code 0, without waiting) every process whose executable name or entry
// matches name, ASCII letters in any case. Returns the outcome of the last attempt; false
// when no process matched or the process list could not be read.
bool KillProcessByName(const std::string& name);

} // namespace kelvra
