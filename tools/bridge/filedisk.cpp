// FileDisk.exe, the image mounter of the "ISO-Default" source type:
//   FileDisk.exe /mount [number] IMAGE [/ro] /cd X:   the image's tree as CD drive X:
//   FileDisk.exe /umount X:                            drive X: taken away again
//   FileDisk.exe /umount                               every drive it made
// A letter is ours when our marker x.image is in the state folder; a drive we did not make is
// never taken away, and a letter that is in use is never mounted over.
#include "Bridge.h"
#include "Mount.h"

#include "common/Handle.h"
#include "common/Unicode.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace kelvra::bridge;

namespace {

struct State {
    std::string folder;
    std::string Medium(char letter) const {
        return folder + "/" + static_cast<char>(letter - 'A' + 'a');
    }
    std::string Marker(char letter) const { return Medium(letter) + ".image"; }
};

bool Ours(const State& state, char letter) {
    return ReadStateFile(state.Marker(letter)).has_value();
}

int Unmount(const State& state, char letter) {
    if (!Ours(state, letter)) {
        // Nothing of ours there; a stale medium folder may still be left from a crash.
        ReleaseImage(state.Medium(letter));
        return 0;
    }
    bool ok = true;
    if (DriveDefined(letter))
        ok = RemoveDrive(letter);
    ok = ReleaseImage(state.Medium(letter)) && ok;
    if (ok)
        DeleteStateFile(state.Marker(letter));
    else
        std::fprintf(stderr, "FileDisk: could not unmount %c:\n", letter);
    return ok ? 0 : 1;
}

int UnmountAll(const State& state) {
    int status = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (Ours(state, letter) && Unmount(state, letter) != 0)
            status = 1;
    return status;
}

// Held while a letter is being mounted, so that two mounts at the same free letter (two
// wizards that chose it at the same time) do not both go ahead; Wine deletes it when this
// process ends, however it ends.
kelvra::Handle ClaimLetter(const State& state, char letter) {
    const std::wstring path =
        kelvra::Widen(DosPathOf(state.Medium(letter) + ".claim").value_or(""));
    return kelvra::Handle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

int Mount(const State& state, const std::string& image, char letter) {
    // A letter in use is never taken over, whoever made the drive: not even one of ours,
    // which may be another program's image.
    kelvra::Handle claim;
    if (!DriveDefined(letter))
        claim = ClaimLetter(state, letter);
    if (!claim || DriveDefined(letter)) {
        std::fprintf(stderr, "FileDisk: drive %c: is in use\n", letter);
        return 1;
    }
    Unmount(state, letter); // what a crash may have left of an earlier mount there
    std::optional<std::string> unixImage = UnixImagePath(image);
    if (!unixImage) {
        std::fprintf(stderr, "FileDisk: cannot find %s\n", image.c_str());
        return 1;
    }
    if (!AttachImage(state.Medium(letter), *unixImage)) {
        std::fprintf(stderr, "FileDisk: cannot mount %s\n", image.c_str());
        return 1;
    }
    // The marker first: whatever happens next, a later /umount finds what to undo.
    if (!WriteStateFile(state.Marker(letter), *unixImage) ||
        !DefineCdDrive(letter, state.Medium(letter))) {
        std::fprintf(stderr, "FileDisk: cannot define drive %c:\n", letter);
        Unmount(state, letter);
        return 1;
    }
    return 0;
}

constexpr const char* kUsage = "usage: FileDisk /mount IMAGE /cd X:\n"
                               "       FileDisk /umount [X:]\n";

int Usage() {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    MounterStart start =
        StartMounter("FileDisk", "On Windows, put the real FileDisk.exe beside the program.",
                     kUsage, "filedisk", argc, argv);
    if (start.exitStatus)
        return *start.exitStatus;
    const std::vector<std::string>& args = start.args;
    const State state{start.stateFolder};

    if (IsOption(args[0], "/umount")) {
        if (args.size() == 1)
            return UnmountAll(state);
        std::optional<char> letter = DriveArgument(args[1]);
        return letter ? Unmount(state, *letter) : Usage();
    }
    if (!IsOption(args[0], "/mount"))
        return Usage();
    // /mount [device number] image [/ro] [/cd] X: -- the image is the one argument that is
    // neither an option, the drive nor a number.
    std::optional<std::string> image;
    std::optional<char> letter;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (IsOption(a, "/cd") || IsOption(a, "/ro"))
            continue;
        if (i + 1 == args.size() && DriveArgument(a)) {
            letter = DriveArgument(a);
        } else if (!image && i == 1 && a.find_first_not_of("0123456789") == std::string::npos) {
            continue; // the device number of the original tool's syntax
        } else if (!image) {
            image = a;
        } else {
            return Usage();
        }
    }
    if (!image || !letter)
        return Usage();
    return Mount(state, *image, *letter);
}
