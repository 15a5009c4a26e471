/*
 * Sends UTF-8 text to whoever started this GUI program. A redirected standard output gets the
 * bytes as they are. Otherwise the program attaches to its parent's console, writes UTF-16 there
 * and detaches.
 */
#include "ConsoleText.h"

#include "Unicode.h"

#include <windows.h>

namespace kelvra {

void WriteToStarter(const std::string& utf8) {
    // A GUI program gets no console of its own; a handle it inherited still works.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    DWORD mode = 0;
    // GetConsoleMode fails on pipes and files, so only those take this raw-byte path.
    if (out && out != INVALID_HANDLE_VALUE && !GetConsoleMode(out, &mode) &&
        WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr))
        return;
    // With no parent console, the text goes nowhere.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        const std::wstring text = Widen(utf8);
        WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(console);
    }
    FreeConsole();
}

} // namespace kelvra
