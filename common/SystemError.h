#pragma once
// Errors of our own file operations travel as exceptions carrying the system's message.
#include <string>
#include <string_view>

namespace kelvra {

// The system's text for an error code (GetLastError), without trailing line breaks.
std::string SystemMessage(unsigned long errorCode);

// Throws std::runtime_error: "<what>: <system message of GetLastError()>".
[[noreturn]] void ThrowLastError(std::string_view what);

} // namespace kelvra
