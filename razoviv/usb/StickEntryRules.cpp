#include "razoviv/usb/StickEntryRules.h"

#include "razoviv/usb/UsbRules.h"

#include <array>

namespace kelvra::razoviv {

std::string ByteSizeText(std::uint64_t bytes) {
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static constexpr std::array<const char*, 4> kUnits = {"KB", "MB", "GB", "TB"};
    // Tenths of the unit, rounded half up in whole numbers: no floating point to round a
    // boundary the wrong way. A value that rounds up to 1024.0 moves on to the next unit.
    std::size_t unit = 0;
    std::uint64_t divisor = 1024;
    auto tenths = [&] {
        return (bytes / divisor) * 10 + ((bytes % divisor) * 10 + divisor / 2) / divisor;
    };
    while (unit + 1 < kUnits.size() && tenths() >= 10240) {
        ++unit;
        divisor *= 1024;
    }
    const std::uint64_t t = tenths();
    return std::to_string(t / 10) + "." + std::to_string(t % 10) + " " + kUnits[unit];
}

std::string DriveEntryText(const DriveFacts& drive) {
    std::string text = std::string(1, drive.letter) + ":";
    if (!drive.label.empty()) {
        text += " [";
        text += drive.label;
        text += "]";
    }
    if (drive.capacity && *drive.capacity > 0) {
        text += ' ';
        text += ByteSizeText(*drive.capacity);
    }
    return text;
}

std::string UsbWarningText(const DriveFacts& drive) {
    return "Please be aware that all data on your USB drive (" + DriveEntryText(drive) +
           ") will be removed !";
}

} // namespace kelvra::razoviv
