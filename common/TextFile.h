#pragma once
// Generated text files (batch files, lists, boot configurations) as Windows tools read them.
#include <string>
#include <vector>

namespace kelvra {

// Creates or truncates path and writes every line in the ANSI code page, each followed by
// CR LF. All lines are converted before the file is touched, so a line the code page cannot
// hold leaves an existing file as it was. Throws std::runtime_error with the system's
// message when the file cannot be written, or when a character has no ANSI counterpart.
void WriteTextFile(const std::string& path, const std::vector<std::string>& lines);

} // namespace kelvra
