// The password dialog's key filter, its length repair and the rule that enables "&Ok".
#include "razoviv/customise/PasswordRules.h"

#include <gtest/gtest.h>

using namespace kelvra::razoviv;

TEST(PasswordRules, RefusedKeysByVirtualKeyCode) {
    for (unsigned key : {0x20u, 0x29u, 0x60u})
        EXPECT_TRUE(PasswordKeyRefused(key)) << std::hex << key;
    // The digit row's 0, Shift+5's key, keypad 1, letters, and every key that moves the caret
    // or deletes: Backspace, Delete, Home, End, Left, Up, Right, Down.
    for (unsigned key : {0x30u, 0x35u, 0x61u, 0x41u, 0x2Au, 0x1Fu, 0x08u, 0x2Eu, 0x24u, 0x23u,
                         0x25u, 0x26u, 0x27u, 0x28u})
        EXPECT_FALSE(PasswordKeyRefused(key)) << std::hex << key;
    // Only the low 8 bits count.
    EXPECT_TRUE(PasswordKeyRefused(0x120));
    EXPECT_FALSE(PasswordKeyRefused(0x125));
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

// Pasted and dropped text: one refused character refuses all of it.
TEST(PasswordRules, PastedTextIsRefusedWholeForOneBlankOrControl) {
    struct Case {
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        {"ab cdefghijk", true},
        {" leading", true},
        {"trailing ", true},
        {"tab\there", true},
        {"line\r\n", true},
        {"line\n", true},
        {"nul\x01", true},
        {"del\x7f", true},
        {"c1\xc2\x85", true},            // U+0085, next line
        {"no\xc2\xa0space", true},       // U+00A0, which the code page keeps as a blank
        {"em\xe2\x80\x83space", true},   // U+2003
        {"ideo\xe3\x80\x80space", true}, // U+3000
        {"bad\xff", true},               // not UTF-8
        {"cut\xc3", true},               // a sequence cut short
        {"Secret1234", false},
        {"%&!\"=;,0", false},                     // what Shift and the digit row type
        {"\xc3\xa9t\xc3\xa9\xe2\x82\xac", false}, // été€
        {"\xf0\x9f\x94\x91", false},              // U+1F511, four bytes
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordTextRefused(c.text), c.refused) << '"' << c.text << '"';
}
