/*
 * Bytes that decode as strict UTF-8, and empty input, pass unchanged; anything else is read as the
 * ANSI code page.
 */
#include "ToolOutput.h"

#include "common/Unicode.h"

#include <windows.h>

namespace kelvra::razoviv {

std::string ToolOutputAsUtf8(std::string_view bytes) {
    if (bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                             static_cast<int>(bytes.size()), nullptr, 0) > 0)
        return std::string(bytes);
    return FromAnsi(bytes);
}

} // namespace kelvra::razoviv
