#include "TextFile.h"

#include "Handle.h"
#include "SystemError.h"
#include "Unicode.h"

#include <windows.h>

namespace kelvra {

void WriteTextFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += ToAnsi(line);
        bytes += "\r\n";
    }

    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        ThrowLastError("Cannot create " + path);
    // Generated files are a few kilobytes; one write is enough.
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        ThrowLastError("Cannot write " + path);
}

} // namespace kelvra
