// How the stick list names a drive, and the warning that names it the same way.
#include "razoviv/usb/StickEntryRules.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace kelvra::razoviv;

namespace {

constexpr std::uint64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024, TiB = GiB * 1024;

TEST(ByteSizeText, EachUnitWithOneDecimalRoundedAtItsBoundaries) {
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1.0 KB"},
        {1075, "1.0 KB"},  // 1.0498 KB
        {1076, "1.1 KB"},  // 1.0508 KB
        {1536, "1.5 KB"},
        {MiB - 52, "1023.9 KB"},
        // 1023.96 KB rounds to 1024.0 KB, which is written as the next unit.
        {MiB - 41, "1.0 MB"},
        {MiB, "1.0 MB"},
        {700 * MiB, "700.0 MB"},
        {8'000'000'000, "7.5 GB"}, // a stick sold as 8 GB
        {4'700'000'000, "4.4 GB"},
        {GiB - 1, "1.0 GB"},
        {TiB, "1.0 TB"},
        {2 * TiB + TiB / 2, "2.5 TB"},
        // Beyond TB the number grows instead of the unit.
        {2048 * TiB, "2048.0 TB"},
        {UINT64_MAX, "16777216.0 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteSizeText(c.bytes), c.text) << c.bytes;
}

TEST(DriveEntryText, LetterLabelAndCapacityAsFarAsKnown) {
    const struct {
        DriveFacts drive;
        const char* entry;
    } cases[] = {
        {{'F', "STICK", 8'000'000'000}, "F: [STICK] 7.5 GB"},
        {{'F', "", 8'000'000'000}, "F: 7.5 GB"},
        {{'G', "My Stick", 512 * MiB}, "G: [My Stick] 512.0 MB"},
        {{'E', "CARD", std::nullopt}, "E: [CARD]"},
        {{'E', "", std::nullopt}, "E:"},
        // A volume that reports no room is a drive without a readable medium.
        {{'E', "", 0}, "E:"},
        {{'H', "BACKUP", 3 * TiB}, "H: [BACKUP] 3.0 TB"},
        {{'K', "\xC3\xA9t\xC3\xA9", 1000}, "K: [\xC3\xA9t\xC3\xA9] 1000 bytes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveEntryText(c.drive), c.entry);
}

TEST(UsbWarningText, NamesTheDriveAsTheListDoes) {
    EXPECT_EQ(UsbWarningText(DriveFacts{'F', "STICK", 8'000'000'000}),
              "Please be aware that all data on your USB drive (F: [STICK] 7.5 GB) will be "
              "removed !");
    // Nothing known beyond the letter: the letter between the parenthesis and the colon.
    EXPECT_EQ(UsbWarningText(DriveFacts{'E', "", std::nullopt}),
              "Please be aware that all data on your USB drive (E:) will be removed !");
}

} // namespace
