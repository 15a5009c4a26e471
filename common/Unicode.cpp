/*
 * Converts text between UTF-8, UTF-16 and the ANSI and OEM code pages with the Win32 conversion
 * calls. Each conversion first asks for the needed length with a null buffer, then converts into a
 * string of exactly that size. Code-page output always passes through Widen, so UTF-8 reaches a
 * code page only via UTF-16.
 */
#include "Unicode.h"

#include <stdexcept>
#include <windows.h>

namespace kelvra {

std::wstring Widen(std::string_view utf8) {
    // Returns early because the Win32 call rejects a zero-length source instead of converting it.
    if (utf8.empty())
        return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

namespace {
// Nothing when a character has no exact counterpart in the code page.
std::optional<std::string> ToCodePage(UINT codePage, std::string_view utf8) {
    std::wstring wide = Widen(utf8);
    // Empty UTF-8 gives an empty string, not nothing, since there is no character to lose.
    if (wide.empty())
        return std::string();
    // With WC_NO_BEST_FIT_CHARS, a character missing from the code page sets lossy instead of
    // turning into a look-alike.
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                                static_cast<int>(wide.size()), nullptr, 0, nullptr, &lossy);
    std::string out(n, '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        out.data(), n, nullptr, &lossy);
    if (lossy)
        return std::nullopt;
    return out;
}
} // namespace

std::optional<std::string> ToOem(std::string_view utf8) {
    return ToCodePage(CP_OEMCP, utf8);
}

std::string ToAnsi(std::string_view utf8) {
    std::optional<std::string> out = ToCodePage(CP_ACP, utf8);
    if (!out)
        throw std::runtime_error("The text \"" + std::string(utf8) +
                                 "\" cannot be written in the system's code page.");
    return *out;
}

std::string FromAnsi(std::string_view ansi) {
    if (ansi.empty())
        return {};
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
    return Narrow(wide);
}

std::string ToolOutputAsUtf8(std::string_view bytes) {
    // With MB_ERR_INVALID_CHARS, the length query returns 0 for any malformed sequence. A positive
    // length means the bytes are valid UTF-8 and are kept as they are, and plain ASCII always
    // passes.
    if (bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                             static_cast<int>(bytes.size()), nullptr, 0) > 0)
        return std::string(bytes);
    return FromAnsi(bytes);
}

} // namespace kelvra
