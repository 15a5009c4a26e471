// A stand-in for cdrecord.exe in the burn tests, steered by files beside it (it is copied into
// a program folder as cdrecord.exe):
//   <self>.scan     printed on standard output
//   <self>.hang     present: runs until it is ended
//   <self>.hold     present: a burn or blank waits until <self>.go appears, then goes on
//   <self>.status   the exit status (default 0)
//   <self>.unlink   a file name (relative to the current folder) deleted before exiting
// Every start adds its command line to <self>.calls and writes its process id to <self>.pid.
#include "common/Unicode.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Read(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Append(const std::wstring& path, const std::string& text) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::app);
    out << text;
}

} // namespace

int wmain(int, wchar_t**) {
    wchar_t buffer[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    const std::wstring self = buffer;
    Append(self + L".calls", kelvra::Narrow(GetCommandLineW()) + "\n");
    {
        std::ofstream pid((self + L".pid").c_str(), std::ios::binary | std::ios::trunc);
        pid << GetCurrentProcessId() << "\n";
    }
    const std::string scan = Read(self + L".scan");
    std::fwrite(scan.data(), 1, scan.size(), stdout);
    std::fflush(stdout);
    if (Exists(self + L".hang"))
        Sleep(INFINITE);
    if (Exists(self + L".hold") &&
        std::wstring(GetCommandLineW()).find(L"-scanbus") == std::wstring::npos)
        while (!Exists(self + L".go"))
            Sleep(20);
    const std::string unlink = Read(self + L".unlink");
    if (!unlink.empty())
        DeleteFileW(kelvra::Widen(unlink).c_str());
    const std::string status = Read(self + L".status");
    return status.empty() ? 0 : std::stoi(status);
}
