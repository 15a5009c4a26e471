/*
 * Writes generated files through one function, WriteFileBytes, which replaces a file's content in
 * a single write. The text and batch writers build the whole byte string with CR LF line ends
 * first, and BatchPathOf picks a form of a path that survives the OEM conversion that
 * WriteBatchFile applies.
 */
#include "TextFile.h"

#include "common/PathText.h"
#include "Handle.h"
#include "SystemError.h"
#include "Unicode.h"

#include <stdexcept>
#include <windows.h>

namespace kelvra {

void WriteFileBytes(const std::string& path, const std::string& bytes) {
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

std::string ShortFormOf(const std::string& path) {
    std::wstring wide = Widen(path);
    // The first call asks for the length including the terminator, and the second returns the
    // length without it. A result that is not below the buffer size therefore means the path
    // changed between the two calls.
    DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (n == 0)
        return {};
    std::wstring out(n, L'\0');
    n = GetShortPathNameW(wide.c_str(), out.data(), n);
    if (n == 0 || n >= out.size())
        return {};
    out.resize(n);
    return Narrow(out);
}

void WriteTextFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += ToAnsi(line);
        bytes += "\r\n";
    }
    WriteFileBytes(path, bytes);
}

void WriteBatchFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        // Every line is converted before anything is written, so a line that fails leaves an
        // existing file as it was.
        std::optional<std::string> oem = ToOem(line);
        if (!oem)
            throw std::runtime_error("Cannot write " + path +
                                     ": a name in it holds characters that the command prompt "
                                     "cannot read.");
        bytes += *oem;
        bytes += "\r\n";
    }
    WriteFileBytes(path, bytes);
}

std::string BatchPathOf(const std::string& path) {
    if (ToOem(path))
        return path;
    std::string shortForm = ShortFormOf(path);
    // For example, a new image in a folder whose name the OEM code page lacks becomes the folder's
    // short form, a backslash and the original file name; that name itself must still convert.
    if (shortForm.empty()) {
        // Not there yet (a new image): the folder's short form and the name.
        std::string folder = FolderOf(path);
        std::string shortFolder = folder.empty() ? std::string() : ShortFormOf(folder);
        if (!shortFolder.empty()) {
            if (shortFolder.back() != '\\')
                shortFolder += '\\';
            shortForm = shortFolder + FileNameOf(path);
        }
    }
    if (!shortForm.empty() && ToOem(shortForm))
        return shortForm;
    throw std::runtime_error(
        "The path " + path +
        " cannot be used: its name holds characters that the command prompt cannot read, and "
        "it has no short (8.3) name that can stand in for it.\r\nPlease move it to a folder "
        "with a plain name, or rename it, and try again.");
}

} // namespace kelvra
