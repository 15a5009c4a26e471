#pragma once
// UTF-8 inside the programs, UTF-16 at the Win32 boundary, ANSI code page in generated files.
#include <optional>
#include <string>
#include <string_view>

namespace kelvra {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// Converts UTF-8 text to the system's ANSI code page. Throws std::runtime_error when a
// character has no exact counterpart there, so that no broken path lands in a file.
std::string ToAnsi(std::string_view utf8);
// Converts UTF-8 text to the console's OEM code page, in which the command interpreter reads
// batch files. Nothing when a character has no exact counterpart there.
std::optional<std::string> ToOem(std::string_view utf8);
// Reads ANSI code page bytes (tool logs, isolinux.cfg) as UTF-8.
std::string FromAnsi(std::string_view ansi);
// A tool's output as the views show it: tools write UTF-8 under Wine and the ANSI code page on
// Windows; text that is valid UTF-8 is taken as such.
std::string ToolOutputAsUtf8(std::string_view bytes);

} // namespace kelvra
