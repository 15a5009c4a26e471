// Daemon.exe, the image mounter of the "ISO-Daemon tools" source type. It has one virtual CD
// drive, device 0: a drive letter of the prefix that holds no medium until an image is put in.
//   Daemon.exe -mount 0,IMAGE   the image becomes the medium of device 0
//   Daemon.exe -unmount 0       device 0 is empty again
//   Daemon.exe -install         only makes sure device 0 exists
//   Daemon.exe -uninstall       takes device 0 and its letter away
// Device 0 is made on first use, at the first free letter from D: upward, and keeps its
// letter from then on (installing the tool before the wizard starts keeps the wizard's own
// mount letter apart from it).
#include "Bridge.h"
#include "Mount.h"

#include "common/Unicode.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace kelvra::bridge;

namespace {

struct Device {
    std::string medium;     // the folder the drive points at; absent while empty
    std::string letterFile; // holds the drive letter of the device
};

std::optional<char> EnsureDevice(const Device& device) {
    if (std::optional<std::string> text = ReadStateFile(device.letterFile)) {
        std::optional<char> letter = DriveArgument(*text);
        if (letter && DriveDefined(*letter))
            return letter;
    }
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        if (DriveDefined(letter))
            continue;
        ReleaseImage(device.medium);
        if (!DefineCdDrive(letter, device.medium))
            return std::nullopt;
        WriteStateFile(device.letterFile, std::string(1, letter) + ":");
        return letter;
    }
    return std::nullopt;
}

constexpr const char* kUsage = "usage: Daemon -mount 0,IMAGE\n"
                               "       Daemon -unmount 0\n"
                               "       Daemon -install | -uninstall\n";

int Usage() {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    MounterStart start = StartMounter("Daemon", "On Windows, install the real tool.", kUsage,
                                      "daemon", argc, argv);
    if (start.exitStatus)
        return *start.exitStatus;
    const std::vector<std::string>& args = start.args;
    const std::string& folder = start.stateFolder;
    const Device device{folder + "/0", folder + "/0.letter"};
    if (IsOption(args[0], "-uninstall")) {
        bool ok = ReleaseImage(device.medium);
        if (std::optional<std::string> text = ReadStateFile(device.letterFile)) {
            std::optional<char> letter = DriveArgument(*text);
            if (letter && DriveDefined(*letter))
                ok = RemoveDrive(*letter) && ok;
            DeleteStateFile(device.letterFile);
        }
        return ok ? 0 : 1;
    }
    std::optional<char> letter = EnsureDevice(device);
    if (!letter) {
        std::fprintf(stderr, "Daemon: no drive letter for device 0\n");
        return 1;
    }

    if (IsOption(args[0], "-install"))
        return args.size() == 1 ? 0 : Usage();
    if (IsOption(args[0], "-unmount")) {
        if (args.size() != 2 || args[1] != "0")
            return Usage();
        return ReleaseImage(device.medium) ? 0 : 1;
    }
    if (!IsOption(args[0], "-mount") || args.size() < 2 || args[1].rfind("0,", 0) != 0)
        return Usage();
    // The image may come unquoted and so in pieces.
    std::string image = args[1].substr(2);
    for (size_t i = 2; i < args.size(); ++i)
        image += " " + args[i];
    std::optional<std::string> unixImage = UnixImagePath(image);
    if (image.empty() || !unixImage) {
        std::fprintf(stderr, "Daemon: cannot find %s\n", image.c_str());
        return 1;
    }
    if (!AttachImage(device.medium, *unixImage)) {
        std::fprintf(stderr, "Daemon: cannot mount %s\n", image.c_str());
        return 1;
    }
    return 0;
}
