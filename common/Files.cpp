/*
 * Wraps Win32 file queries behind std::string paths, widening each before the call. Failure comes
 * back as false or an empty optional, except in ReadFileOrThrow, which throws. The existence
 * checks share one attribute lookup. Reads open with every share mode, so a file another process
 * is writing can still be read.
 */
#include "common/Files.h"

#include "common/Handle.h"
#include "common/SystemError.h"
#include "common/Unicode.h"

#include <cwchar>

namespace kelvra {

namespace {

DWORD AttributesOf(const std::string& path) {
    return GetFileAttributesW(Widen(path).c_str());
}

} // namespace

std::optional<std::string> FullPathOf(const std::string& path) {
    const std::wstring wide = Widen(path);
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    // The first call passes no buffer and returns the length needed, counting the terminator.
    if (n == 0)
        return std::nullopt;
    std::wstring full(n, L'\0');
    const DWORD m = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    // On success the second call returns the length without the terminator, so m >= n means the
    // buffer no longer fits and nothing is returned.
    if (m == 0 || m >= n)
        return std::nullopt;
    // Drops the terminator slot: "C:\a" gives n = 5 and m = 4, so the string keeps 4 characters.
    full.resize(m);
    return Narrow(full);
}

bool PathExists(const std::string& path) {
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool FileExists(const std::string& path) {
    const DWORD a = AttributesOf(path);
    // INVALID_FILE_ATTRIBUTES has the directory bit set, so it must be ruled out before that bit
    // is tested.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
    const DWORD a = AttributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::uint64_t> FileSizeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // High part 1 and low part 0 give 4294967296 bytes.
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD n = 0;
    // A failing read ends the loop just as the end does, and the bytes read so far are returned.
    while (ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    return bytes;
}

std::string ReadFileOrThrow(const std::string& path) {
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        ThrowLastError("Cannot open " + path);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr))
            ThrowLastError("Cannot read " + path);
        // A successful read of zero bytes is the end of the file.
        if (read == 0)
            return bytes;
        bytes.append(buffer, read);
    }
}

bool ForEachEntry(const std::wstring& folder,
                  const std::function<void(const WIN32_FIND_DATAW&)>& visit) {
    std::wstring pattern = folder;
    if (pattern.empty() || pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data{};
    FindHandle find(FindFirstFileW(pattern.c_str(), &data));
    if (!find)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        // Every folder lists itself and its parent as "." and ".."; skipping them keeps recursive
        // callers from looping.
        if (std::wcscmp(data.cFileName, L".") != 0 && std::wcscmp(data.cFileName, L"..") != 0)
            visit(data);
    } while (FindNextFileW(find.get(), &data));
    return true;
}

} // namespace kelvra
