#include "razoviv/usb/KeptDrives.h"
#include "common/PathText.h"

#include "Bridge.h"

#include "common/FileChecks.h"
#include "common/Unicode.h"
#include "common/SystemInfo.h"
#include "razoviv/usb/UsbRules.h"

#include <cstdlib>
#include <optional>
#include <windows.h>

namespace kelvra::razoviv {

std::string WineUnixHome() {
    // Wine names the home in WINEHOMEDIR as an NT path: \??\Z:\home\me, or \??\unix/home/me
    // when no drive reaches it. HOME itself stays on the Unix side.
    wchar_t buffer[4096];
    const DWORD n = GetEnvironmentVariableW(L"WINEHOMEDIR", buffer, 4096);
    if (n == 0 || n >= 4096)
        return {};
    std::wstring nt(buffer, n);
    if (nt.rfind(L"\\??\\", 0) == 0)
        nt.erase(0, 4);
    if (nt.rfind(L"unix", 0) == 0 && nt.size() > 4 && (nt[4] == L'/' || nt[4] == L'\\')) {
        std::string unix = Narrow(nt.substr(4));
        for (char& c : unix)
            if (c == '\\')
                c = '/';
        return NormalUnixPath(unix);
    }
    return NormalUnixPath(bridge::UnixPathOf(Narrow(nt)).value_or(""));
}

bool IsKeptStickDrive(char letter, const std::vector<std::string>& paths) {
    KeptDrives kept;
    for (const std::string& path : paths)
        if (char k = DriveLetterOf(path))
            kept.letters.push_back(k);
    for (const std::string& folder : {sysinfo::SystemFolder(), sysinfo::WindowsFolder()})
        if (char k = DriveLetterOf(folder))
            kept.letters.push_back(k);
    kept.unixHome = WineUnixHome();
    const std::string root = DriveRoot(letter);
    if (IsKeptDrive(letter, bridge::UnixPathOf(root).value_or(""), kept))
        return true;
    // The same folder by another name: a second letter for a kept drive, or a drive that
    // Wine reaches through a link.
    for (char k : kept.letters)
        if (SameFileOnDisk(root, DriveRoot(k)))
            return true;
    for (const std::string& folder : UnixFoldersDownTo(kept.unixHome.empty() ? "/" : kept.unixHome))
        if (std::optional<std::string> dos = bridge::DosPathOf(folder))
            if (SameFileOnDisk(root, *dos))
                return true;
    return false;
}

} // namespace kelvra::razoviv
