/*
 * Tells whether two paths name one file on disk and whether a file carries the ISO 9660 marker.
 * Both open the file only to query it, with every share mode and backup semantics.
 */
#include "common/FileChecks.h"

#include "common/Handle.h"
#include "common/Unicode.h"

#include <cstring>

namespace kelvra {

namespace {

Handle OpenForQuery(const std::string& path, DWORD access) {
    // Backup semantics: folders open too; share everything, the file may be in use.
    return Handle(CreateFileW(Widen(path).c_str(), access,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

} // namespace

bool SameFileOnDisk(const std::string& a, const std::string& b) {
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Access 0 asks for neither read nor write rights, which the identity query does not need.
        Handle file = OpenForQuery(path, 0);
        return file && GetFileInformationByHandle(file.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    // Empty paths give false before anything is opened. Otherwise the volume serial and both
    // halves of the file index must all match.
    return !a.empty() && !b.empty() && identify(a, x) && identify(b, y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

bool IsIsoImage(const std::string& path) {
    if (path.empty())
        return false;
    Handle file = OpenForQuery(path, GENERIC_READ);
    if (!file)
        return false;
    LARGE_INTEGER at{};
    at.QuadPart = 32769;
    char magic[5] = {};
    DWORD n = 0;
    // Every step must succeed: a file shorter than 32774 bytes (32769 + 5) reads fewer than five
    // bytes and is not an image.
    return SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) &&
           ReadFile(file.get(), magic, sizeof magic, &n, nullptr) && n == sizeof magic &&
           std::memcmp(magic, "CD001", sizeof magic) == 0;
}

} // namespace kelvra
