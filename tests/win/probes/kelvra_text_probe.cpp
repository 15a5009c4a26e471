// Helper program for the password entry tests: reads a window's text the way another
// program would, by sending it WM_GETTEXTLENGTH and WM_GETTEXT.
//   kelvra_text_probe <window handle, decimal> <report file>
// The report holds "length=<n>" and "text=<text>" lines; exit code 0.
#include "common/Unicode.h"

#include <windows.h>

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 2;
    HWND hwnd = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::wcstoll(argv[1], nullptr, 10)));
    DWORD_PTR length = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length);
    wchar_t buffer[1024] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        10000, &copied);
    std::string report = "length=" + std::to_string(length) +
                         "\ntext=" + kelvra::Narrow(std::wstring(buffer, wcsnlen(buffer, 1024))) +
                         "\n";
    HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
