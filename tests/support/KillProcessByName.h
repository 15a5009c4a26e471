#pragma once
// Ends processes by executable name. Test support only: the programs end exactly the
// processes they started (their job object), never others that share a name.
#include <string>

namespace kelvra {

// Terminates (exit code 0, without waiting) every process whose executable name or entry
// matches name, ASCII letters in any case. Returns the outcome of the last attempt; false
// when no process matched or the process list could not be read.
bool KillProcessByName(const std::string& name);

} // namespace kelvra
