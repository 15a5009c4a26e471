/*
 * Matches a process snapshot entry against a name with ASCII-only case folding, trying the entry's
 * file-name part from FileNameOf first and then the whole entry.
 */
#include "tests/support/ProcessName.h"

#include "common/PathText.h"

#include <algorithm>

namespace kelvra {

namespace {

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

} // namespace

bool ProcessNameMatches(std::string_view exeEntry, std::string_view name) {
    return EqualAsciiNoCase(FileNameOf(exeEntry), name) || EqualAsciiNoCase(exeEntry, name);
}

} // namespace kelvra
