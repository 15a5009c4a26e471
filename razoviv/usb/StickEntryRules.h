#pragma once
// How the stick list names a drive: letter, volume label and capacity ("F: [STICK] 7.5 GB"),
// as the warning before writing names it too.
#include <cstdint>
#include <optional>
#include <string>

namespace kelvra::razoviv {

// What the system tells of a drive; the caller asks it.
struct DriveFacts {
    char letter = '\0';
    std::string label;                     // empty: the volume has none, or none could be read
    std::optional<std::uint64_t> capacity; // the volume's total bytes; nothing: not readable
};

// Bytes in the largest binary unit (1024) that keeps the number at 1 or more, with one
// decimal: "512 bytes", "1.5 KB", "7.5 GB", "2.0 TB". TB is the largest unit.
std::string ByteSizeText(std::uint64_t bytes);

// "F: [STICK] 7.5 GB"; without a label "F: 7.5 GB"; without a known capacity "F: [STICK]".
std::string DriveEntryText(const DriveFacts& drive);

// The stick page's warning naming the entry: "... USB drive (F: [STICK] 7.5 GB) will be
// removed !"; with nothing known beyond the letter it is the plain "(F:)" form.
std::string UsbWarningText(const DriveFacts& drive);

} // namespace kelvra::razoviv
