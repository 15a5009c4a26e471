/*
 * Carries out the mounters' shared steps under Wine from two sides: work on a medium (a FUSE
 * mount, unpacking into the cache, release) is done by one embedded shell script run as a Unix
 * program, while drive letters are defined by an ioctl to Wine's mount manager and then checked
 * against GetLogicalDrives. Windows code reaches the state folder and its marker files by turning
 * their Unix paths into Z: paths. StartMounter supplies a mounter's arguments and state folder,
 * which the other calls then work on.
 */
#include "Mount.h"

#include "Bridge.h"
#include "common/Files.h"
#include "common/Handle.h"
#include "common/Unicode.h"

#include <windows.h>

#include <cstdio>

#include <vector>

namespace kelvra::bridge {

namespace {

// attach DIR IMAGE | release DIR. A FUSE mount when it works; otherwise the image is unpacked
// once into the cache (a unique temporary folder renamed into place, so that a half-unpacked
// tree is never used) and DIR becomes a link to it. KELVRA_NO_FUSE=1 takes the second way,
// as on a machine without FUSE.
constexpr const char* kMediumScript = R"SH(
op=$1; dir=$2; image=$3
release() {
    if [ -L "$dir" ]; then rm -f -- "$dir"; return; fi
    if mountpoint -q -- "$dir" 2>/dev/null; then
        fusermount -u -- "$dir" 2>/dev/null || fusermount3 -u -- "$dir" 2>/dev/null ||
            fusermount -uz -- "$dir" 2>/dev/null
    fi
    [ -d "$dir" ] && rmdir -- "$dir" 2>/dev/null
    [ ! -e "$dir" ]
}
case $op in
release) release; exit ;;
attach) ;;
*) exit 2 ;;
esac
release || exit 1
[ -f "$image" ] && [ -r "$image" ] || { echo "cannot read $image" >&2; exit 1; }
mkdir -p -- "$dir" || exit 1
if [ -z "$KELVRA_NO_FUSE" ] && command -v fuseiso >/dev/null &&
    fuseiso -n "$image" "$dir" </dev/null >/dev/null 2>&1; then
    exit 0
fi
rmdir -- "$dir"
# osirrox takes anything else for a blank image and unpacks nothing.
[ "$(dd if="$image" bs=1 skip=32769 count=5 2>/dev/null)" = CD001 ] ||
    { echo "$image is not an ISO 9660 image" >&2; exit 1; }
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kelvra/unpacked
key=$({ stat -L -c '%s %Y' -- "$image"; printf '%s' "$image"; } | sha1sum | cut -c1-40)
if [ ! -d "$cache/$key" ]; then
    mkdir -p -- "$cache" || exit 1
    tmp=$(mktemp -d "$cache/.unpacking.XXXXXX") || exit 1
    if ! osirrox -indev "$image" -extract / "$tmp/tree" </dev/null >"$tmp.log" 2>&1; then
        cat "$tmp.log" >&2
        chmod -R u+w "$tmp" 2>/dev/null; rm -rf -- "$tmp" "$tmp.log"
        exit 1
    fi
    rm -f -- "$tmp.log"
    # The image's read-only folders would keep the cache from being cleared with rm -r.
    chmod -R u+w -- "$tmp/tree"
    mv -T -- "$tmp/tree" "$cache/$key" 2>/dev/null || rm -rf -- "$tmp/tree"
    rmdir -- "$tmp"
fi
ln -s -- "$cache/$key" "$dir"
)SH";

bool RunMediumScript(const std::vector<std::string>& arguments) {
    // sh -c takes the word after the script as $0, so the script's $1, $2 and $3 are the op,
    // folder and image passed in arguments.
    std::vector<std::string> all = {"-c", kMediumScript, "kelvra-medium"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // No limit of our own: unpacking a large image without FUSE takes a while, and the
    // caller's wait for this process is the limit that counts.
    std::optional<int> status = RunUnixProgram("/bin/sh", all);
    // A process that could not be started (no status) counts as failure, as does any nonzero exit;
    // the script exits 2 for an unknown op and 1 for a failed step.
    return status && *status == 0;
}

// When the Unix path has no DOS name the result is empty, so a Windows file call given it fails
// instead of naming some other file.
std::wstring ZPath(const std::string& unixPath) {
    std::optional<std::string> dos = DosPathOf(unixPath);
    return dos ? Widen(*dos) : std::wstring();
}

// The mount manager's request to define (or, without a mount point, remove) a letter.
struct UnixDriveRequest {
    ULONG size, type, fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset, deviceOffset, labelOffset;
};

} // namespace

bool DefineUnixDrive(char letter, UINT type, const std::string& unixPath) {
    Handle manager(CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr));
    if (!manager)
        return false;
    // The buffer holds the head, then the path and a terminating NUL. Zero-filling leaves fsType,
    // serial, unixDevice and the device and label offsets at 0. It also leaves mountPointOffset at
    // 0 when the path is empty, and that is what asks for removal.
    std::vector<char> buffer(sizeof(UnixDriveRequest) + unixPath.size() + 1, '\0');
    auto* request = reinterpret_cast<UnixDriveRequest*>(buffer.data());
    request->size = static_cast<ULONG>(buffer.size());
    request->type = type;
    // The letter must be upper case: 'D' becomes L'd'.
    request->letter = static_cast<WCHAR>(letter - 'A' + 'a');
    if (!unixPath.empty()) {
        request->mountPointOffset = sizeof(UnixDriveRequest);
        unixPath.copy(buffer.data() + sizeof(UnixDriveRequest), unixPath.size());
    }
    constexpr DWORD kDefineUnixDrive = 0x6DC080; // 'm', function 32, read and write access
    return DeviceIoControl(manager.get(), kDefineUnixDrive, buffer.data(),
                           static_cast<DWORD>(buffer.size()), nullptr, 0, nullptr,
                           nullptr) != FALSE;
}

std::optional<std::string> MountStateFolder(const std::string& mounter) {
    // Wine names C:\ through the prefix's dosdevices folder: <prefix>/dosdevices/c:/.
    std::optional<std::string> c = UnixPathOf("C:\\");
    if (!c)
        return std::nullopt;
    std::string path = *c;
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const std::string marker = "/dosdevices/c:";
    // A path that is only the marker is refused too, since the prefix would be empty.
    if (path.size() <= marker.size() ||
        path.compare(path.size() - marker.size(), marker.size(), marker) != 0)
        return std::nullopt;
    const std::string prefix = path.substr(0, path.size() - marker.size());
    const std::string folder = prefix + "/kelvra-mounts/" + mounter;
    std::wstring z = ZPath(prefix + "/kelvra-mounts");
    if (z.empty())
        return std::nullopt;
    // Both CreateDirectoryW results are ignored because the folders may already exist; the
    // attribute check afterwards decides whether the state folder is there.
    CreateDirectoryW(z.c_str(), nullptr);
    z = ZPath(folder);
    CreateDirectoryW(z.c_str(), nullptr);
    if (GetFileAttributesW(z.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return folder;
}

bool DriveDefined(char letter) {
    // Bit 0 of the mask is A:, so 'D' tests bit 3; the letter must be upper case.
    return (GetLogicalDrives() >> (letter - 'A')) & 1;
}

bool DefineCdDrive(char letter, const std::string& unixFolder) {
    // The ioctl's success is not enough: the letter must also appear among the logical drives
    // afterwards, and RemoveDrive requires that it no longer does.
    return DefineUnixDrive(letter, DRIVE_CDROM, unixFolder) && DriveDefined(letter);
}

bool RemoveDrive(char letter) {
    return DefineUnixDrive(letter, DRIVE_NO_ROOT_DIR, {}) && !DriveDefined(letter);
}

bool AttachImage(const std::string& mediumFolder, const std::string& unixImage) {
    return RunMediumScript({"attach", mediumFolder, unixImage});
}

bool ReleaseImage(const std::string& mediumFolder) {
    return RunMediumScript({"release", mediumFolder});
}

std::optional<std::string> ReadStateFile(const std::string& unixPath) {
    Handle file(CreateFileW(ZPath(unixPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::nullopt;
    // A single ReadFile of at most 4096 bytes: marker files are small, and a longer file yields
    // only its first 4096 bytes.
    char buffer[4096];
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr))
        return std::nullopt;
    return std::string(buffer, n);
}

bool WriteStateFile(const std::string& unixPath, const std::string& text) {
    // CREATE_ALWAYS empties an existing file, and share mode 0 keeps others from opening it while
    // it is written. A short write counts as failure because n must equal the text's size.
    Handle file(
        CreateFileW(ZPath(unixPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD n = 0;
    return file &&
           WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &n, nullptr) &&
           n == text.size();
}

bool DeleteStateFile(const std::string& unixPath) {
    return DeleteFileW(ZPath(unixPath).c_str()) != FALSE;
}

std::optional<char> DriveArgument(const std::string& text) {
    // Exactly two or three characters: "d:" and "D:\" give 'D'; "d:x", "dd:" and "1:" give
    // nothing.
    if (text.size() < 2 || text.size() > 3 || text[1] != ':' ||
        (text.size() == 3 && text[2] != '\\'))
        return std::nullopt;
    char letter = text[0];
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z')
        return std::nullopt;
    return letter;
}

std::optional<std::string> UnixImagePath(const std::string& windowsPath) {
    // The argument is first made a full Windows path, so a relative image name is resolved against
    // the current folder before it is translated.
    const std::optional<std::string> full = FullPathOf(windowsPath);
    return full ? UnixPathOf(*full) : std::nullopt;
}

MounterStart StartMounter(const char* name, const char* onWindows, const char* usage,
                          const std::string& mounter, int argc, wchar_t** argv) {
    MounterStart start;
    // This is checked before anything else, so that outside Wine only the message is printed and
    // no Wine-only call is made.
    if (!UnderWine()) {
        std::fprintf(stderr, "%s.exe: this is Kelvra's stand-in for running under Wine. %s\n",
                     name, onWindows);
        start.exitStatus = 1;
        return start;
    }
    // argv[0], the program itself, is skipped.
    for (int i = 1; i < argc; ++i)
        start.args.push_back(Narrow(argv[i]));
    if (start.args.empty()) {
        std::fprintf(stderr, "%s", usage);
        // Exit status 2 marks a usage error and 1 any other failure. args and stateFolder hold
        // meaning only when exitStatus is empty.
        start.exitStatus = 2;
        return start;
    }
    std::optional<std::string> folder = MountStateFolder(mounter);
    if (!folder) {
        std::fprintf(stderr, "%s: cannot find the Wine prefix\n", name);
        start.exitStatus = 1;
        return start;
    }
    start.stateFolder = *folder;
    return start;
}

bool IsOption(const std::string& argument, const char* option) {
    // lstrcmpiA ignores letter case, so "/D" matches "/d".
    return lstrcmpiA(argument.c_str(), option) == 0;
}

} // namespace kelvra::bridge
