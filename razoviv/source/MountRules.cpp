/*
 * Window-free rules for mounting: builds the command lines for FileDisk and Daemon Tools, decides
 * whether a failed request is repeated, picks the drive letter, finds the drive that changed, and
 * maps each mount action onto the controls that are enabled or visible. The After functions take
 * the current MountControls and return a changed copy, so callers read the form, apply a rule and
 * write the result back. The remaining functions only assemble status and message texts.
 */
#include "razoviv/source/MountRules.h"

#include "razoviv/shell/StartupRules.h"

namespace kelvra::razoviv {

std::string MountParameters(ImageTool tool, std::string_view imagePath, char drive) {
    if (tool == ImageTool::DaemonTools)
        return "-mount 0," + std::string(imagePath); // always virtual device 0
    // FileDisk names the letter: image C:\IMG.ISO and drive 'E' give "/mount C:\IMG.ISO /cd E:".
    return "/mount " + std::string(imagePath) + " /cd " + drive + ":";
}

std::string UnmountParameters(ImageTool tool, char drive) {
    if (tool == ImageTool::DaemonTools)
        return "-unmount 0";
    // The kAllImages marker is tested before a letter is formatted, so '*' never reaches the tool
    // as "*:".
    if (drive == kAllImages)
        return "/umount";
    return std::string("/umount ") + drive + ":";
}

bool RepeatMountRequest(bool installerFinished, std::int32_t mountAttempts) {
    // With kLastRepeatedAttempt at 5, attempt 5 is still repeated when the installer finished;
    // attempt 6 is not, and neither is any attempt after an unfinished installer.
    return installerFinished && mountAttempts <= kLastRepeatedAttempt;
}

char MountLetter(std::uint32_t drivesInUse, char wanted) {
    // The wanted letter is kept only when it lies in C: to Z: and its bit is clear; mask 0x10 (E:
    // in use) with wanted 'E' falls back to the first free letter, here 'C'.
    if (wanted >= 'C' && wanted <= 'Z' && !(drivesInUse & (std::uint32_t{1} << (wanted - 'A'))))
        return wanted;
    return FreeDriveLetter(drivesInUse);
}

char FirstChangedDrive(const DriveReadiness& before, const DriveReadiness& after,
                       const std::function<bool(char)>& showsImage) {
    for (size_t i = 0; i < before.size(); ++i) {
        const char letter = static_cast<char>(kFirstProbedDrive + i);
        // Index i stands for 'D' + i, so a difference at index 1 gives 'E'.
        if (before[i] != after[i] && (!showsImage || showsImage(letter)))
            return letter;
    }
    return '\0';
}

MountControls AfterMount(MountControls c, const MountedImage& image) {
    c.mount = false;
    c.umount = true;
    // Umount ALL is offered for FileDisk only.
    c.umountAll = image.tool == ImageTool::FileDisk;
    c.sourceTypes = false;
    // The burn and USB buttons are only ever turned on here, never off; a disabled page leaves an
    // already visible button as it was.
    c.burnThisIso = c.burnThisIso || image.burnPageEnabled;
    if (image.vrelTree) {
        c.isoToUsb = c.isoToUsb || image.usbPageEnabled;
        c.next = true;
    } else {
        c.next = false;
    }
    return c;
}

MountControls AfterFailedMount(MountControls c) {
    // The request offered the source types again when it began.
    c.sourceTypes = true;
    return c;
}

MountControls AfterUmount(MountControls c) {
    c.mount = true;
    c.umount = false;
    c.sourceTypes = true;
    c.burnThisIso = false;
    c.isoToUsb = false;
    return c;
}

MountControls AfterUmountAll(MountControls c) {
    c = AfterUmount(c);
    c.umountAll = false;
    return c;
}

std::string MountingStatus(ImageTool tool, std::string_view fileName, char drive) {
    if (tool == ImageTool::DaemonTools)
        return "Mounting " + std::string(fileName) + " on device 0 ...";
    return "Mounting " + std::string(fileName) + " on drive " + drive + ":\\...";
}

std::string MountedStatus(std::string_view fileName, char drive) {
    return std::string(fileName) + " successfully mounted on drive " + drive + ":\\";
}

std::string NotVrelImageMessage(std::string_view imagePath) {
    return std::string(imagePath) +
           " doesn't seems to be a Vrel ISO image or one of his derivatives!";
}

std::string MountedNotVrelStatus(std::string_view fileName, char drive) {
    return std::string(fileName) + " is mounted on drive " + drive + ":\\ but is not a Vrel image.";
}

std::string NotIsoImageMessage(std::string_view imagePath) {
    return std::string(imagePath) + " is not an ISO image.";
}

std::string OtherImageMessage(std::string_view imagePath, char drive) {
    return "Couldn't mount " + std::string(imagePath) + ".\r\nDrive " + drive +
           ": shows another image. Please close the other program that mounts images there, "
           "or unmount that image, and try again.";
}

std::string MountFailedMessage(ImageTool tool) {
    if (tool == ImageTool::DaemonTools)
        return "Couldn't mount the .ISO file.\r\n"
               "Please check the number of devices in the daemon tools program.";
    return "Couldn't mount the .ISO file. Please start the filedisk service manualy.\r\n"
           "Please type \"net start filedisk\" in a DOS box \r\n"
           "If it still doesn't work please reboot Windows.";
}

std::string UnpassablePathMessage(std::string_view imagePath) {
    return "The ISO file cannot be handed to the mounting tool:\r\n" + std::string(imagePath) +
           "\r\nIts name or folder holds characters that the system's code page cannot "
           "represent.\r\nPlease move or rename it using other characters, then select it "
           "again.";
}

} // namespace kelvra::razoviv
