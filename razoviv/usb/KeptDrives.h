#pragma once
// Which drives a stick run must never format or empty, asked of the running system.
#include <string>
#include <vector>

namespace kelvra::razoviv {

// True for the system drive, the Windows folder's drive, the drive of each path given (the
// program, the workspace, the images), a drive whose root is the same folder as one of
// those, and under Wine a drive that is the Unix file system's root or holds the user's home.
bool IsKeptStickDrive(char letter, const std::vector<std::string>& paths);

// Under Wine: the user's Unix home folder; empty when it cannot be told (or not under Wine).
std::string WineUnixHome();

} // namespace kelvra::razoviv
