#pragma once
// A stick for the end-to-end tests: a FAT image mounted with fusefat at a folder that the
// prefix shows as a removable drive, and the shell and drive helpers it needs.
#include "Automation.h"
#include "common/Handle.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvra::e2e {

// Maps (or, with no path, unmaps) a drive letter of the prefix through Wine's mount manager,
// as it maps a drive it finds at start.
inline bool DefineDrive(char letter, UINT type, const std::string& unixPath) {
    struct Request {
        ULONG size, type, fsType;
        DWORD serial;
        ULONGLONG unixDevice;
        WCHAR letter;
        USHORT mountPointOffset, deviceOffset, labelOffset;
    };
    kelvra::Handle manager(CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr));
    if (!manager)
        return false;
    std::vector<char> buffer(sizeof(Request) + unixPath.size() + 1, '\0');
    auto* request = reinterpret_cast<Request*>(buffer.data());
    request->size = static_cast<ULONG>(buffer.size());
    request->type = type;
    request->letter = static_cast<WCHAR>(letter - 'A' + 'a');
    if (!unixPath.empty()) {
        request->mountPointOffset = sizeof(Request);
        unixPath.copy(buffer.data() + sizeof(Request), unixPath.size());
    }
    constexpr DWORD kDefineUnixDrive = 0x6DC080;
    return DeviceIoControl(manager.get(), kDefineUnixDrive, buffer.data(),
                           static_cast<DWORD>(buffer.size()), nullptr, 0, nullptr, nullptr);
}

inline int Sh(const std::string& script, DWORD limitMs = 120000) {
    return RunUnix("/bin/sh", {"-c", script}, limitMs).value_or(-1);
}

inline std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A FAT image of the given size in KiB, mounted with fusefat at a folder that the prefix
// shows as a removable drive.
class FatStick {
  public:
    FatStick(const ScratchFolder& folder, char letter, int kib, const std::string& fatBits)
        : letter_(letter), image_(UnixPath(folder.Path()) + "stick.img"),
          mountPoint_(UnixPath(folder.Sub("stick"))) {
        if (!mountPoint_.empty() && mountPoint_.back() == '/')
            mountPoint_.pop_back();
        ok_ = Sh("mkfs.fat " + fatBits + " -C " + Quoted(image_) + " " + std::to_string(kib) +
                 " >/dev/null") == 0 &&
              Mount() && DefineDrive(letter_, DRIVE_REMOVABLE, mountPoint_) &&
              GetDriveTypeW((std::wstring(1, letter_) + L":\\").c_str()) == DRIVE_REMOVABLE;
    }
    ~FatStick() {
        DefineDrive(letter_, DRIVE_NO_ROOT_DIR, {});
        Unmount();
    }
    bool Ok() const { return ok_; }
    bool Mount() {
        return Sh("fusefat -o rw+ -o fsname=" + Quoted(image_) + " " + Quoted(image_) + " " +
                  Quoted(mountPoint_) + " </dev/null >/dev/null 2>&1") == 0;
    }
    // Unmounted and written out: nobody holds the image any more.
    bool Unmount() {
        return Sh("if findmnt -M " + Quoted(mountPoint_) + " >/dev/null; then fusermount -u " +
                  Quoted(mountPoint_) + " || exit 1; fi; n=0; while fuser -s " + Quoted(image_) +
                  " 2>/dev/null && [ $n -lt 100 ]; do sleep 0.1; n=$((n+1)); done") == 0;
    }
    // The output of an mtools command on the unmounted image (fusefat leaves the FAT's dirty
    // mark, which mtools reads only when told to); nothing when it fails.
    std::optional<std::string> Mtools(const std::string& command, const std::string& args,
                                      const std::string& outputFile) const {
        if (Sh("MTOOLS_SKIP_CHECK=1 " + command + " -i " + Quoted(image_) + " " + args + " >" +
               Quoted(UnixPath(outputFile))) != 0)
            return std::nullopt;
        return ReadBytes(outputFile);
    }
    const std::string& Image() const { return image_; }
    std::string Root() const { return std::string(1, letter_) + ":\\"; }

  private:
    char letter_;
    std::string image_, mountPoint_;
    bool ok_ = false;
};

} // namespace kelvra::e2e
