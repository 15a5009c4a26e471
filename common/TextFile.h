#pragma once
// Generated text files (batch files, lists, boot configurations) as Windows tools read them.
#include <string>
#include <vector>

namespace kelvra {

// Creates or truncates path and writes the bytes as they are. Throws std::runtime_error with
// the system's message when the file cannot be written.
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Creates or truncates path and writes every line in the ANSI code page, each followed by
// CR LF. All lines are converted before the file is touched, so a line the code page cannot
// hold leaves an existing file as it was. Throws std::runtime_error with the system's
// message when the file cannot be written, or when a character has no ANSI counterpart.
void WriteTextFile(const std::string& path, const std::vector<std::string>& lines);

// The same for batch files, in the console's OEM code page: the command interpreter reads
// them in that one, so an "é" written in the ANSI code page would name another folder.
void WriteBatchFile(const std::string& path, const std::vector<std::string>& lines);

// A path as a batch file can hold it: unchanged when the console's code page has all its
// characters, otherwise its short 8.3 form (for a file not made yet, that of its folder with
// the name). Throws std::runtime_error naming the path and saying what to do when neither
// form fits, so that no batch file that points nowhere is written.
std::string BatchPathOf(const std::string& path);

// The 8.3 form of an existing path; empty where the file system has none or the path does
// not exist.
std::string ShortFormOf(const std::string& path);

} // namespace kelvra
