/*
 * Turns system error codes into text and into exceptions.
 */
#include "SystemError.h"

#include "Unicode.h"

#include <stdexcept>
#include <windows.h>

namespace kelvra {

std::string SystemMessage(unsigned long errorCode) {
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // When FormatMessageW fails, buffer stays null and n is 0, so text is empty and the numeric
    // fallback below is used.
    std::wstring text(buffer ? buffer : L"", n);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    if (text.empty())
        return "System error " + std::to_string(errorCode);
    return Narrow(text);
}

void ThrowLastError(std::string_view what) {
    // The code is read first, before building the message makes other calls that could change it.
    DWORD code = GetLastError();
    throw std::runtime_error(std::string(what) + ": " + SystemMessage(code));
}

} // namespace kelvra
