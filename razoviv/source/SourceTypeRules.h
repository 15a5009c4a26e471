#pragma once
// Why an image source type is greyed: what the user has to install for it.
#include <string>
#include <string_view>

namespace kelvra::razoviv {

struct MountTools {
    bool fileDiskExe = false;    // FileDisk.exe beside the program
    bool fileDiskDriver = false; // its driver in the system's Drivers folder
    bool daemonTools = false;    // Daemon.exe where Daemon Tools installs it
};

// The hint of "ISO-Default"; empty when FileDisk is there.
std::string FileDiskMissingHint(const MountTools& tools, std::string_view programFolder,
                                std::string_view driverPath);
// The hint of "ISO-Daemon tools"; empty when Daemon Tools is there.
std::string DaemonToolsMissingHint(const MountTools& tools, std::string_view daemonExe);
// The line under the source types: empty unless no image type can be used.
std::string NoMountToolLine(const MountTools& tools);
} // namespace kelvra::razoviv
