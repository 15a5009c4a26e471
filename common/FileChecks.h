#pragma once
// Checks made before anything destructive: which file a name is, and whether it is an image.
#include <string>

namespace kelvra {

// Two names of one file on disk: letter case, the 8.3 and the long form, another drive letter
// or path to the same folder. False when either cannot be opened.
bool SameFileOnDisk(const std::string& a, const std::string& b);

// An ISO 9660 image: the primary volume descriptor's "CD001" at byte 32769.
bool IsIsoImage(const std::string& path);

} // namespace kelvra
