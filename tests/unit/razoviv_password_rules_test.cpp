// The password dialog's key filter, its length repair and the rule that enables "&Ok".
#include "razoviv/customise/PasswordRules.h"

#include <gtest/gtest.h>

using namespace kelvra::razoviv;

TEST(PasswordRules, RefusedKeysByVirtualKeyCode) {
    for (unsigned key : {0x20u, 0x25u, 0x26u, 0x27u, 0x28u, 0x29u, 0x60u})
        EXPECT_TRUE(PasswordKeyRefused(key)) << std::hex << key;
    // The digit row's 0, Shift+5's key, Backspace, Delete, Home, keypad 1, letters.
    for (unsigned key : {0x30u, 0x35u, 0x08u, 0x2Eu, 0x24u, 0x61u, 0x41u, 0x2Au, 0x1Fu})
        EXPECT_FALSE(PasswordKeyRefused(key)) << std::hex << key;
    // Only the low 8 bits count.
    EXPECT_TRUE(PasswordKeyRefused(0x120));
    EXPECT_FALSE(PasswordKeyRefused(0x141));
}

TEST(PasswordRules, MinimumLengthOutsideItsRangeBecomesOne) {
    struct Case {
        std::int32_t in, out;
    };
    for (Case c :
         {Case{0, 1}, Case{-5, 1}, Case{10001, 1}, Case{1, 1}, Case{10, 10}, Case{10000, 10000}})
        EXPECT_EQ(RepairedMinPasswordLength(c.in), c.out) << c.in;
}

TEST(PasswordRules, OkNeedsTwoEqualEntriesOfTheMinimumLength) {
    struct Case {
        const char* first;
        const char* second;
        std::int32_t min;
        bool ok;
    };
    const Case cases[] = {
        {"123456789", "123456789", kWebconfigMinPasswordLength, false},
        {"1234567890", "1234567890", kWebconfigMinPasswordLength, true},
        {"1234567890", "123456789", kWebconfigMinPasswordLength, false},
        {"Secret1234", "secret1234", kWebconfigMinPasswordLength, false},
        {"x", "x", kRootMinPasswordLength, true},
        {"", "", kRootMinPasswordLength, false},
        {"", "", 0, false}, // empty never passes
        {"x", "X", kRootMinPasswordLength, false},
        // Characters, not bytes: nine letters with umlauts are still nine.
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4",
         "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordAcceptable(c.first, c.second, c.min), c.ok)
            << c.first << " / " << c.second << " min " << c.min;
}
