// Stand-in for a tool that does nothing but note each start: appends its arguments, as one
// line, to "<own path>.log" and exits 0. A mounter that mounts nothing, an installer that
// installs nothing.
#include "common/Unicode.h"

#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    wchar_t self[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += kelvra::Narrow(argv[i]);
    }
    line += "\n";
    HANDLE log = CreateFileW((std::wstring(self) + L".log").c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return 2;
    DWORD written = 0;
    WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);
    return 0;
}
