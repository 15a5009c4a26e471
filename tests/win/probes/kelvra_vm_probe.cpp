// Stand-in for QEMU in the test boot tests.
//   kelvra_vm_probe [arguments]   appends "pid=<id> args=<a1>|<a2>|..." as one line to
//                                 "<own path>.log", then runs two minutes (the test ends it
//                                 by its id). With "<own path>.fail" present it prints that
//                                 file to its output and exits 1 at once, as a machine that
//                                 cannot start.
#include "common/Unicode.h"

#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    wchar_t self[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    const std::wstring path = self;
    std::string line = "pid=" + std::to_string(GetCurrentProcessId()) + " args=";
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += '|';
        line += kelvra::Narrow(argv[i]);
    }
    line += "\n";
    HANDLE log = CreateFileW((path + L".log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return 2;
    DWORD written = 0;
    WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);

    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE fail = CreateFileW((path + L".fail").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (fail != INVALID_HANDLE_VALUE) {
        char buffer[4096];
        DWORD n = 0;
        ReadFile(fail, buffer, sizeof buffer, &n, nullptr);
        CloseHandle(fail);
        WriteFile(out, buffer, n, &written, nullptr);
        return 1;
    }
    const char running[] = "stand-in machine running\r\n";
    WriteFile(out, running, sizeof running - 1, &written, nullptr);
    Sleep(120000);
    return 0;
}
