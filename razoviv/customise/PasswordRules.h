#pragma once
// The password dialog's rules without windows: which keys the entries refuse and when the
// two entries make a password that "&Ok" accepts.
#include <cstdint>
#include <string_view>

namespace kelvra::razoviv {

// The shortest password of each group: the live system's web configuration wants ten
// characters, the root account any.
inline constexpr std::int32_t kWebconfigMinPasswordLength = 10;
inline constexpr std::int32_t kRootMinPasswordLength = 1;

// Space, Select and numeric keypad 0, by the low 8 bits of the key-down's virtual-key code
// (not by the character typed). The keys that move the caret or delete (arrows, Home, End,
// Delete, Backspace) pass: they type nothing that could end up in the password.
bool PasswordKeyRefused(unsigned virtualKey);

// Text that reaches an entry without its keys (pasted, dropped, typed through Alt and the
// keypad) is held to the same rule. It is refused whole when it holds a character that no
// accepted key types into an entry and that would end the option on the live system's
// command line: a blank of any kind (Space, no-break space, Unicode's wide ones), a line
// break, a tab or another control character. Text that is not valid UTF-8 is refused too.
bool PasswordTextRefused(std::string_view utf8);

// A minimum outside 1 to 10000 counts as 1.
std::int32_t RepairedMinPasswordLength(std::int32_t minLength);

// Both entries equal (letter case counts), not empty, and at least minLength characters
// long. The texts are UTF-8; characters are counted, not bytes.
bool PasswordAcceptable(std::string_view first, std::string_view second, std::int32_t minLength);

} // namespace kelvra::razoviv
