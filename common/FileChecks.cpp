#include "common/FileChecks.h"

#include "common/Handle.h"
#include "common/Sha256.h"
#include "common/Unicode.h"

#include <cstring>
#include <vector>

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
        Handle file = OpenForQuery(path, 0);
        return file && GetFileInformationByHandle(file.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION x{}, y{};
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
    return SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) &&
           ReadFile(file.get(), magic, sizeof magic, &n, nullptr) && n == sizeof magic &&
           std::memcmp(magic, "CD001", sizeof magic) == 0;
}

std::optional<std::string> Sha256OfFile(const std::string& path) {
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return std::nullopt;
    Sha256 hash;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr))
            return std::nullopt;
        if (n == 0)
            return hash.HexFinal();
        hash.Update(buffer.data(), n);
    }
}

std::string Sha256SumFileText(const std::string& hex, const std::string& fileName) {
    // A line feed alone: sha256sum would take a carriage return for part of the name.
    return Sha256SumLine(hex, fileName) + "\n";
}

} // namespace kelvra
