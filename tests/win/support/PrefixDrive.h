#pragma once
// Drive letters in the Wine prefix for tests, and Wine's mapping of Windows paths to Unix
// paths. Every letter a test defines is taken away again by the guard's destructor.
#include "common/Handle.h"
#include "common/Unicode.h"
#include "common_test_support.h"
#include "Mount.h"

#include <string>
#include <vector>
#include <windows.h>

namespace kelvra::test {

// The Unix path of a Windows path, through Wine's own export.
inline std::string UnixPathOf(const std::string& path) {
    using Fn = char*(CDECL*)(LPCWSTR);
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn)
        return {};
    char* unix = fn(Widen(path).c_str());
    std::string result = unix ? unix : "";
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

inline bool DriveInUse(char letter) {
    return (GetLogicalDrives() >> (letter - 'A')) & 1;
}

// The first letter from `from` on that is not a drive. A letter that the test before has
// just given back may still be taken away, so tests that need any drive take a free one.
inline char FreeDriveLetter(char from = 'D') {
    char letter = from;
    while (letter < 'Z' && DriveInUse(letter))
        ++letter;
    return letter;
}

// A drive at a free letter (fixed, CD-ROM, ...), backed by a fresh folder. Wine's mount
// manager defines it the way it does a drive found at start: the letter shows in
// GetLogicalDrives with its type and its files are reachable. Defined() tells whether it
// worked (a letter in use is never taken over).
class PrefixDrive {
  public:
    explicit PrefixDrive(char letter, UINT type = DRIVE_FIXED) : letter_(letter) {
        if (DriveInUse(letter))
            return;
        std::string unix = UnixPathOf(backing_.path());
        if (!unix.empty() && unix.back() == '/')
            unix.pop_back();
        defined_ = Define(type, unix) && DriveInUse(letter) &&
                   GetFileAttributesW(Widen(Root()).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    ~PrefixDrive() { Remove(); }
    // Takes the letter away again, as when a drive is unplugged.
    void Remove() {
        if (defined_)
            Define(DRIVE_NO_ROOT_DIR, {});
        defined_ = false;
    }
    PrefixDrive(const PrefixDrive&) = delete;
    PrefixDrive& operator=(const PrefixDrive&) = delete;

    bool Defined() const { return defined_; }
    std::string Root() const { return std::string(1, letter_) + ":\\"; }

  private:
    bool Define(UINT type, const std::string& unixPath) {
        if (type != DRIVE_NO_ROOT_DIR && unixPath.empty())
            return false;
        return bridge::DefineUnixDrive(letter_, type, unixPath);
    }

    char letter_;
    TempFolder backing_;
    bool defined_ = false;
};

} // namespace kelvra::test
