#pragma once
// What the system tells of a drive for the stick list: its volume label and total size.
#include "razoviv/usb/StickEntryRules.h"

namespace kelvra::razoviv {

// Nothing but the letter when the drive has no readable volume (no medium, a drive gone).
DriveFacts QueryDriveFacts(char letter);

} // namespace kelvra::razoviv
