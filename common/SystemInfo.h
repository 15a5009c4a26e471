#pragma once
// What the programs and the bridges ask the system: the Windows family, the special folders,
// the temporary folder, the workspace and the program's own path. Folders come without a
// trailing backslash, as the system reports them.
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra::sysinfo {

// False on Windows 95, 98 and ME (the 95/98/ME platform), true on every other Windows.
bool IsWindowsNtFamily();

std::string SystemFolder();
std::string WindowsFolder();
std::string ProgramFilesFolder();
// The user's documents folder.
std::string DocumentsFolder();
// TEMP when both TMP and TEMP are set, the current folder otherwise.
std::string TemporaryFolder();
// The workspace of both programs on this system (see WorkspaceFolderFor).
std::string WorkspaceFolder();
// Full path of the running executable.
std::string ProgramPath();
// The command line's arguments after the program's name, split as the shell splits them.
std::vector<std::string> ProgramArguments();

// Bit n set: drive letter 'A' + n is in use.
std::uint32_t DrivesInUse();

} // namespace kelvra::sysinfo
