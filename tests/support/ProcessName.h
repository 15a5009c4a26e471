#pragma once
// The rule by which KillProcessByName picks processes, kept apart from the Win32 loop.
#include <string_view>

namespace kelvra {

// True when the file-name part of a process snapshot's executable entry (after the last
// backslash or colon), or the whole entry, equals name. Only ASCII a-z are folded, the way
// the killer has always compared, so the result never depends on the system's locale.
bool ProcessNameMatches(std::string_view exeEntry, std::string_view name);

} // namespace kelvra
