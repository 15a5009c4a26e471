// Helper program for the runner and killer tests.
//   kelvra_probe [seconds]   writes what it was started with (command line, arguments,
//                            current folder, start-up show state, process id) to
//                            "<own path>.report", sleeps, writes "<own path>.done", exits 7.
//   kelvra_probe killself    ends itself by its own file name; exits 9 if it survives.
//   kelvra_probe spawn PATH  starts PATH with "60" (as a tool starts a tool), then sleeps a
//                            minute.
#include "tests/support/KillProcessByName.h"
#include "common/Unicode.h"

#include <windows.h>

#include <cwchar>
#include <string>

using kelvra::Narrow;

int wmain(int argc, wchar_t** argv) {
    wchar_t buffer[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    const std::wstring self = buffer;
    GetCurrentDirectoryW(MAX_PATH * 4, buffer);
    const std::wstring cwd = buffer;
    STARTUPINFOW startup{};
    GetStartupInfoW(&startup);

    std::string report = "cmdline=" + Narrow(GetCommandLineW()) + "\n";
    report += "argc=" + std::to_string(argc) + "\n";
    for (int i = 1; i < argc; ++i)
        report += "arg=" + Narrow(argv[i]) + "\n";
    report += "cwd=" + Narrow(cwd) + "\n";
    report += "show=" + std::to_string((startup.dwFlags & STARTF_USESHOWWINDOW) ? 1 : 0) + " " +
              std::to_string(startup.wShowWindow) + "\n";
    report += "pid=" + std::to_string(GetCurrentProcessId()) + "\n";

    // Written under another name and then renamed, so a reader never sees half a report.
    const std::wstring path = self + L".report";
    const std::wstring partial = path + L".partial";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    DWORD written = 0;
    WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    CloseHandle(file);
    if (!MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return 3;

    if (argc > 1 && std::wstring(argv[1]) == L"killself") {
        kelvra::KillProcessByName(Narrow(self.substr(self.find_last_of(L"\\:") + 1)));
        return 9;
    }
    if (argc > 2 && std::wstring(argv[1]) == L"spawn") {
        std::wstring child = L"\"" + std::wstring(argv[2]) + L"\" 60";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, child.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &si, &pi))
            return 4;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        Sleep(60000);
        return 7;
    }
    if (argc > 1)
        Sleep(static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)) * 1000);
    CloseHandle(CreateFileW((self + L".done").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return 7;
}
