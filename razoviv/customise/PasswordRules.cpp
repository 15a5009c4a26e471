#include "razoviv/customise/PasswordRules.h"

namespace kelvra::razoviv {

bool PasswordKeyRefused(unsigned virtualKey) {
    switch (virtualKey & 0xFF) {
    case 0x20: // Space
    case 0x25: // Left
    case 0x26: // Up
    case 0x27: // Right
    case 0x28: // Down
    case 0x29: // Select
    case 0x60: // numeric keypad 0
        return true;
    default:
        return false;
    }
}

std::int32_t RepairedMinPasswordLength(std::int32_t minLength) {
    return minLength < 1 || minLength > 10000 ? 1 : minLength;
}

bool PasswordAcceptable(std::string_view first, std::string_view second, std::int32_t minLength) {
    if (first != second || first.empty())
        return false;
    std::int64_t characters = 0;
    for (char c : first)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    return characters >= minLength;
}

} // namespace kelvra::razoviv
