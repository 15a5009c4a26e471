// Stand-in for FileDisk.exe that loses a race once: the first "/mount IMAGE /cd X:" mounts
// "<own path>.other" at X: instead, as another wizard that took the same free letter a moment
// earlier would (every mount, while "<own path>.always" exists); every other call goes to
// "<own folder>\RealFileDisk.exe" unchanged. Notes each call in "<own path>.log".
#include "common/Unicode.h"

#include <windows.h>

#include <string>

namespace {

std::wstring Quoted(const std::wstring& s) {
    return L"\"" + s + L"\"";
}

DWORD Run(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
        return 3;
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 3;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return code;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    wchar_t buffer[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    const std::wstring self = buffer;
    const std::wstring folder = self.substr(0, self.find_last_of(L'\\') + 1);
    std::wstring args;
    for (int i = 1; i < argc; ++i)
        args += (i > 1 ? L" " : L"") + std::wstring(argv[i]);

    HANDLE log = CreateFileW((self + L".log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::string line = kelvra::Narrow(args) + "\n";
    DWORD written = 0;
    WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);

    const std::wstring real = Quoted(folder + L"RealFileDisk.exe");
    const bool mount = argc == 5 && lstrcmpiW(argv[1], L"/mount") == 0;
    const std::wstring raced = self + L".raced";
    const bool always = GetFileAttributesW((self + L".always").c_str()) != INVALID_FILE_ATTRIBUTES;
    if (mount && (always || GetFileAttributesW(raced.c_str()) == INVALID_FILE_ATTRIBUTES)) {
        CloseHandle(CreateFileW(raced.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        return static_cast<int>(
            Run(real + L" /mount " + Quoted(self + L".other") + L" /cd " + argv[4]));
    }
    std::wstring passOn = real;
    for (int i = 1; i < argc; ++i)
        passOn += L" " + Quoted(argv[i]);
    return static_cast<int>(Run(passOn));
}
