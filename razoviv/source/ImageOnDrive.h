#pragma once
// Whether a drive shows a given image (see ImageTreeRules.h for what is compared).
#include <string>

namespace kelvra::razoviv {

// True when the drive's files, down to the folders below its root, have the sizes that the
// image records. False when either cannot be read.
bool DriveHoldsImage(char drive, const std::string& imagePath);

} // namespace kelvra::razoviv
