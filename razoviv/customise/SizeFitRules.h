#pragma once
// Whether the new image fits a CD, a DVD and the chosen stick, and the line that says so beside
// the size gauge.
#include <cstdint>
#include <optional>
#include <string>

namespace kelvra::razoviv {

// A CD holds what the gauge shows as at most 700 whole MB (mebibytes, the remainder dropped),
// the same measure as the build's size warning. An 80-minute disc holds 736 970 752 bytes,
// more than the largest such image (701 MB less one byte), so the whole-MB rule never
// promises what the disc cannot hold.
inline constexpr std::int64_t kCdWholeMebibytes = 700;
// A single-layer DVD: 4.7 GB as the discs are sold, in decimal bytes; a blank holds a little
// more (4 700 372 992 bytes).
inline constexpr std::int64_t kDvdBytes = 4'700'000'000;

// The stick chosen on the stick page, with its volume's total size.
struct StickTarget {
    char letter = '\0';
    std::uint64_t capacity = 0;
};

// The image fits the stick when it is no larger than the stick's volume.
bool FitsCd(std::int64_t bytes);
bool FitsDvd(std::int64_t bytes);
bool FitsStick(std::int64_t bytes, const StickTarget& stick);

// The line beside the gauge, e.g. "About 1.2 GB: too big for a CD; fits a DVD and the stick
// F: (7.5 GB)."; empty when there is no estimate (0 or less: no source to measure).
std::string SizeFitLine(std::int64_t bytes, const std::optional<StickTarget>& stick);

// What the build's size warning adds below its own text for an image too big for a CD, e.g.
// "It fits a DVD and the stick F: (7.5 GB)."
std::string OverCdNote(std::int64_t bytes, const std::optional<StickTarget>& stick);

} // namespace kelvra::razoviv
