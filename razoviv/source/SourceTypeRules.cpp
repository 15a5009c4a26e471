/*
 * Builds the texts that say why an image source type is greyed, from which mount tools were found.
 * Each function returns an empty string when nothing is missing, so emptiness means the type can
 * be used.
 */
#include "SourceTypeRules.h"

namespace kelvra::razoviv {

std::string FileDiskMissingHint(const MountTools& tools, std::string_view programFolder,
                                std::string_view driverPath) {
    if (tools.fileDiskExe && tools.fileDiskDriver)
        return {};
    std::string hint = "Greyed: needs ";
    if (!tools.fileDiskExe)
        hint += "FileDisk.exe in " + std::string(programFolder);
    // With both missing, the hint reads "Greyed: needs FileDisk.exe in <folder> and its driver
    // <path>"; with only the driver missing, it names "the FileDisk driver" instead.
    if (!tools.fileDiskExe && !tools.fileDiskDriver)
        hint += " and ";
    if (!tools.fileDiskDriver)
        hint += (tools.fileDiskExe ? "the FileDisk driver " : "its driver ") +
                std::string(driverPath);
    return hint;
}

std::string DaemonToolsMissingHint(const MountTools& tools, std::string_view daemonExe) {
    if (tools.daemonTools)
        return {};
    return "Greyed: needs Daemon Tools installed (" + std::string(daemonExe) + ")";
}

std::string NoMountToolLine(const MountTools& tools) {
    if ((tools.fileDiskExe && tools.fileDiskDriver) || tools.daemonTools)
        return {};
    return "No ISO mounting tool found: install FileDisk or Daemon Tools to use an ISO image.";
}

} // namespace kelvra::razoviv
