// Whether the estimate fits a CD, a DVD and the chosen stick, at the boundaries, and the texts
// that say so.
#include "razoviv/customise/SizeFitRules.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace kelvra::razoviv;

namespace {

// MiB is binary: 1,048,576 bytes.
constexpr std::int64_t MiB = 1024 * 1024;
constexpr std::int64_t kCd = 700 * MiB; // 734 003 200 bytes

// The stick limit is its capacity and the DVD limit is 4,700,000,000 bytes, both inclusive. The CD
// limit is one byte under 701 MiB.
TEST(SizeFits, EachTargetAtItsBoundary) {
    const StickTarget stick{'F', 1'000'000'000};
    const struct {
        std::int64_t bytes;
        bool cd, dvd, stick;
    } cases[] = {
        {1, true, true, true},
        {kCd, true, true, true},
        // The CD counts whole MB as the gauge and the build's warning do: up to 701 MB less
        // one byte still fits (an 80-minute disc holds 736 970 752 bytes).
        {kCd + 1, true, true, true},
        {kCd + MiB - 1, true, true, true},
        {kCd + MiB, false, true, true},
        {1'000'000'000, false, true, true},
        {1'000'000'001, false, true, false},
        {4'700'000'000, false, true, false},
        {4'700'000'001, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FitsCd(c.bytes), c.cd);
        EXPECT_EQ(FitsDvd(c.bytes), c.dvd);
        EXPECT_EQ(FitsStick(c.bytes, stick), c.stick);
    }
}

// Sizes are shown in binary units with one decimal. For example, 8,000,000,000 / 2^30 ≈ 7.45,
// shown as 7.5 GB, and 1,000,000,001 / 2^20 ≈ 953.7 MB. A stick is mentioned only when one is
// given.
TEST(SizeFitLine, SaysWhatTooBigForAndWhatFits) {
    const StickTarget stick8{'F', 8'000'000'000}, stick1{'G', 1'000'000'000};
    const struct {
        std::int64_t bytes;
        std::optional<StickTarget> stick;
        const char* line;
    } cases[] = {
        {kCd, std::nullopt, "About 700.0 MB: fits a CD and a DVD."},
        {kCd, stick8, "About 700.0 MB: fits a CD, a DVD and the stick F: (7.5 GB)."},
        {kCd + MiB, std::nullopt, "About 701.0 MB: too big for a CD; fits a DVD."},
        {kCd + MiB, stick8,
         "About 701.0 MB: too big for a CD; fits a DVD and the stick F: (7.5 GB)."},
        {1'000'000'001, stick1,
         "About 953.7 MB: too big for a CD and the stick G: (953.7 MB); fits a DVD."},
        {4'700'000'001, stick8,
         "About 4.4 GB: too big for a CD and a DVD; fits the stick F: (7.5 GB)."},
        {4'700'000'001, std::nullopt, "About 4.4 GB: too big for a CD and a DVD."},
        {8'000'000'001, stick8,
         "About 7.5 GB: too big for a CD, a DVD and the stick F: (7.5 GB)."},
        {100 * MiB, stick1, "About 100.0 MB: fits a CD, a DVD and the stick G: (953.7 MB)."},
        // No source to measure (the image is gone, no disc): nothing to say.
        {0, stick8, ""},
        {-1, std::nullopt, ""},
    };
    // Zero or a negative size means there is nothing to measure, and the line is empty.
    for (const auto& c : cases)
        EXPECT_EQ(SizeFitLine(c.bytes, c.stick), c.line) << c.bytes;
}

// Every case is too big for a CD; the note then lists what still fits and what does not. For
// example, 5,000,000,000 bytes fits the 8 GB stick but not a DVD.
TEST(OverCdNote, AddsWhatTheImageCanStillBeBuiltFor) {
    const StickTarget stick8{'F', 8'000'000'000}, stick1{'G', 1'000'000'000};
    const struct {
        std::int64_t bytes;
        std::optional<StickTarget> stick;
        const char* note;
    } cases[] = {
        {kCd + MiB, std::nullopt, "It fits a DVD."},
        {kCd + MiB, stick8, "It fits a DVD and the stick F: (7.5 GB)."},
        {2'000'000'000, stick1, "It fits a DVD; it is too big for the stick G: (953.7 MB)."},
        {5'000'000'000, stick8, "It fits the stick F: (7.5 GB); it is too big for a DVD."},
        {5'000'000'000, stick1, "It is too big for a DVD and the stick G: (953.7 MB) as well."},
        {5'000'000'000, std::nullopt, "It is too big for a DVD as well."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverCdNote(c.bytes, c.stick), c.note) << c.bytes;
}

} // namespace
