#include "common/SystemInfo.h"

#include "common/Unicode.h"
#include "common/Workspace.h"

#include <optional>
#include <shellapi.h>
#include <shlobj.h>
#include <stdlib.h>
#include <windows.h>

namespace kelvra::sysinfo {

namespace {

// Calls fill(buffer, size) with a growing buffer until the result fits; fill returns the
// number of characters written, or the size needed when the buffer is too small.
template <typename Fill> std::string GrowingQuery(Fill fill) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return Narrow(std::wstring_view(buffer.data(), n));
        buffer.assign(n + 1, L'\0');
    }
}

std::string ShellFolder(int csidl) {
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        return {};
    return Narrow(buffer);
}

std::optional<std::string> Environment(const wchar_t* name) {
    std::string value = GrowingQuery(
        [&](wchar_t* b, DWORD size) { return GetEnvironmentVariableW(name, b, size); });
    if (value.empty())
        return std::nullopt;
    return value;
}

} // namespace

bool IsWindowsNtFamily() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info))
        return true;
    return info.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS;
}

std::string SystemFolder() {
    return GrowingQuery([](wchar_t* b, DWORD size) { return GetSystemDirectoryW(b, size); });
}

std::string WindowsFolder() {
    return GrowingQuery([](wchar_t* b, DWORD size) { return GetWindowsDirectoryW(b, size); });
}

std::string ProgramFilesFolder() {
    return ShellFolder(CSIDL_PROGRAM_FILES);
}

std::string DocumentsFolder() {
    return ShellFolder(CSIDL_PERSONAL);
}

std::string TemporaryFolder() {
    std::string current =
        GrowingQuery([](wchar_t* b, DWORD size) { return GetCurrentDirectoryW(size, b); });
    return TemporaryFolderFrom(Environment(L"TMP"), Environment(L"TEMP"), current);
}

std::string WorkspaceFolder() {
    return WorkspaceFolderFor(TemporaryFolder(), SystemFolder());
}

std::vector<std::string> ProgramArguments() {
    // Most starts have no arguments; the shell, which splits them, is then not loaded before
    // the first window shows.
    if (__argc <= 1)
        return {};
    std::vector<std::string> arguments;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i)
        arguments.push_back(Narrow(argv[i]));
    LocalFree(argv);
    return arguments;
}

std::string ProgramPath() {
    // GetModuleFileName truncates instead of reporting the size it needs.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return Narrow(std::wstring_view(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

std::uint32_t DrivesInUse() {
    return GetLogicalDrives();
}

} // namespace kelvra::sysinfo
