#pragma once
// Windows stand-ins for the command-line tools, for running the programs under Wine: a bridge
// is named like the real tool (bspatch.exe), translates the Windows paths it is given into
// Unix paths and runs the distribution's tool with them, passing its exit status through.
//
// A new bridge is one small source file beside this one:
//   int wmain(int argc, wchar_t** argv) {
//       return kelvra::bridge::Main({"bspatch.exe", "/usr/bin/bspatch", {}, AllPaths}, argc, argv);
//   }
// and one line kelvra_bridge(bspatch bspatch.cpp) in CMakeLists.txt.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::bridge {

// Wine's own mapping between the two kinds of path (kernel32's wine_get_unix_file_name and
// wine_get_dos_file_name); nothing when not running under Wine.
std::optional<std::string> UnixPathOf(const std::string& windowsPath);
std::optional<std::string> DosPathOf(const std::string& unixPath);
bool UnderWine();

// Where a bridge keeps the files of its runs (status, lease, translated lists): the programs'
// workspace, by their rule, so that a temporary folder on a network path does not stop every
// tool; the system's temporary folder only when the workspace cannot be made. Ends in a
// backslash.
std::wstring RunFilesFolder();

// One argument quoted for a Windows command line, so that the receiving program's argument
// parser gets it back unchanged (spaces, quotes, trailing backslashes).
std::string QuoteArgument(const std::string& argument);

// Runs a Unix program with our standard handles. Under Wine a Unix child has no process handle
// to wait on and its exit code always reads 0, so it runs inside a small shell wrapper that
// writes the real status to a file; the child is also stopped when this process ends before
// it (a bridge terminated by name must not leave its tool running). Returns the exit status,
// or nothing when the program could not be started or did not end within limitMs.
std::optional<int> RunUnixProgram(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  unsigned long limitMs = 0xFFFFFFFF);

// An argument that names a file: made absolute against the current folder, then translated.
std::optional<std::string> UnixPathOfArgument(const std::string& windowsPath);

// How a bridge turns its Windows arguments into the tool's arguments.
using ArgumentMap = std::function<std::vector<std::string>(const std::vector<std::string>&)>;
// Every argument is a file path (made absolute against the current folder, then translated).
std::vector<std::string> AllPaths(const std::vector<std::string>& arguments);

struct Tool {
    std::string windowsName;                 // what the batch files call, e.g. "bspatch.exe"
    std::string unixProgram;                 // e.g. "/usr/bin/bspatch"
    std::vector<std::string> fixedArguments; // put before the mapped ones
    ArgumentMap mapArguments = AllPaths;
};

// The whole bridge program: maps the arguments, runs the tool, returns its exit status.
// Outside Wine it says what it is and returns 1.
int Main(const Tool& tool, int argc, wchar_t** argv);

} // namespace kelvra::bridge
