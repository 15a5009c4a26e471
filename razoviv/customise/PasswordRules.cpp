/*
 * Decides, without any window, which keys and which texts a password entry refuses, and whether
 * the two entries together make an acceptable password. Keys are judged by their virtual-key code
 * alone. Text is decoded from UTF-8 one character at a time, and each character is checked against
 * a list of blanks and control characters.
 */
#include "razoviv/customise/PasswordRules.h"

namespace kelvra::razoviv {

bool PasswordKeyRefused(unsigned virtualKey) {
    // Only the low byte counts, so 0x120 is refused like 0x20.
    switch (virtualKey & 0xFF) {
    case 0x20: // Space
    case 0x29: // Select
    case 0x60: // numeric keypad 0
        return true;
    default:
        return false;
    }
}

namespace {

bool RefusedCharacter(char32_t c) {
    // Every code point up to 0x20 is refused, and so is every one from 0x7F to 0xA0.
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) // controls, Space, DEL, C1, no-break space
        return true;
    switch (c) {
    case 0x1680:
    case 0x180E:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200B;
    }
}

} // namespace

bool PasswordTextRefused(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length. For example, 0xC3 >> 5 is 6, so it starts a
        // two-byte sequence. A stray continuation byte or any other lead gives 0, and 0 refuses
        // the whole text.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        if (length == 0 || i + length > utf8.size())
            return true;
        // The lead keeps only its payload bits. For length 2 the mask is 0x7F >> 2 = 0x1F, so 0xC3
        // keeps 0x03.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                return true;
            // Each continuation byte adds six bits. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            c = (c << 6) | (next & 0x3F);
        }
        if (RefusedCharacter(c))
            return true;
        i += length;
    }
    return false;
}

std::int32_t RepairedMinPasswordLength(std::int32_t minLength) {
    // 0 and 10001 both become 1, and 10 stays 10.
    return minLength < 1 || minLength > 10000 ? 1 : minLength;
}

bool PasswordAcceptable(std::string_view first, std::string_view second, std::int32_t minLength) {
    if (first != second || first.empty())
        return false;
    std::int64_t characters = 0;
    // Only bytes that are not continuation bytes are counted. "héllo" is 6 bytes and counts as 5
    // characters.
    for (char c : first)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    return characters >= minLength;
}

} // namespace kelvra::razoviv
