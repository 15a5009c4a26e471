#pragma once
// The last gate before a stick is written: the format dialog. On Windows it is the system's
// own; under Wine, whose format dialog formats nothing and answers "not formatted" at once,
// it is a small dialog of ours whose Start empties the drive.
#include <windows.h>

namespace kelvra::razoviv {

// Name under which the dialog passes the prompt seam.
inline constexpr char kFormatDialogKind[] = "FormatDrive";

// ntdll tells Wine by an export of its own.
bool RunningUnderWine();

// Deletes every file and folder at the drive's root, hidden, system and read-only ones too.
// Throws std::runtime_error naming the entry that could not be removed.
void EmptyDriveRoot(char letter);

// Shows the format dialog for the drive (quick format, default capacity) owned by the window;
// true when it reports the drive formatted.
bool ShowFormatDialog(HWND owner, char letter);

} // namespace kelvra::razoviv
