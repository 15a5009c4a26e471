/*
 * Reads cdrecord.ini from the running program's folder into FileRecorder entries, expanding a
 * leading "~/" with the Unix home folder. A missing file gives an empty list.
 */
#include "Recorders.h"

#include "Bridge.h"
#include "common/Unicode.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelvra::bridge {

namespace {

std::wstring OwnFolder() {
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    std::wstring path(buffer, n);
    // Everything after the last backslash or slash is cut and the separator kept:
    // C:\tools\cdrecord.exe gives C:\tools\. With no separator, npos + 1 is 0 and the result is
    // empty.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// Wine keeps the Unix home folder out of the Windows environment, but names it in
// WINEHOMEDIR as an NT path (\??\Z:\home\me).
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"))
        return home;
    const char* wine = std::getenv("WINEHOMEDIR");
    std::string dos = wine ? wine : "";
    if (dos.rfind("\\??\\", 0) == 0)
        dos.erase(0, 4);
    return UnixPathOf(dos).value_or("");
}

} // namespace

std::vector<FileRecorder> ReadSettings() {
    std::vector<FileRecorder> recorders;
    std::ifstream in(std::filesystem::path(OwnFolder() + L"cdrecord.ini"));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        FileRecorder r;
        // The first word is the address; a line without one, or whose first word begins with #, is
        // skipped.
        if (!(fields >> r.address) || r.address[0] == '#')
            continue;
        // The rest of the line after leading blanks is the file, so it may contain spaces.
        std::getline(fields >> std::ws, r.file);
        if (r.file.empty())
            continue;
        if (r.file.rfind("~/", 0) == 0) {
            std::string home = HomeFolder();
            if (home.empty())
                continue;
            if (home.back() == '/')
                home.pop_back();
            // substr(1) keeps the slash: home "/home/u/" and "~/discs/a.iso" give
            // "/home/u/discs/a.iso". When no home folder is known, the line is skipped above.
            r.file = home + r.file.substr(1);
        }
        recorders.push_back(r);
    }
    return recorders;
}


} // namespace kelvra::bridge
