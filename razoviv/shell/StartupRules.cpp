/*
 * Pure helpers that turn system facts into start-up choices and texts: WorkspaceFor builds each
 * workspace name by appending a fixed leaf to the folder WorkspaceFolderFor picks, FreeDriveLetter
 * scans a drive-bit mask, IsExpertSwitch inspects the first argument, and the rest assemble
 * captions, messages and tool paths from folders they are given. They touch no window and share no
 * state.
 */
#include "StartupRules.h"

#include "common/Workspace.h"

namespace kelvra::razoviv {

WorkspacePaths WorkspaceFor(std::string_view temporaryFolder, std::string_view systemFolder) {
    WorkspacePaths p;
    p.WorkDir = WorkspaceFolderFor(temporaryFolder, systemFolder);
    // Each name is WorkDir plus a backslash and a fixed leaf, so the names assume WorkDir has no
    // trailing backslash; D:\KelvraTemp gives D:\KelvraTemp\rootcopy.
    const std::string& w = p.WorkDir;
    p.WorkRootCopyDir = w + "\\rootcopy";
    p.CreateIsoBatchFile = w + "\\CreateISO.bat";
    p.CreateIsoLogFile = w + "\\CreateISO.log";
    p.CreateUsbBatchFile = w + "\\CreateUSB.bat";
    p.CreateUsbLogFile = w + "\\CreateUSB.log";
    p.BurnIsoBatchFile = w + "\\BurnISO.bat";
    p.BurnIsoLogFile = w + "\\BurnISO.log";
    p.ScanBusBatchFile = w + "\\ScanBus.bat";
    p.ScanBusLogFile = w + "\\ScanBus.log";
    p.BootConfigFile = w + "\\isolinux.cfg";
    p.BootConfigTempFile = w + "\\isolinux.tmp";
    p.ExcludeListFile = w + "\\exclude.lst";
    p.IncludeListFile = w + "\\include.lst";
    p.BootLoaderCopy = w + "\\isolinux.bin";
    return p;
}

char FreeDriveLetter(std::uint32_t drivesInUse) {
    // Starting at bit 2 skips A: and B:; with mask 0x1C (C:, D: and E: in use) bit 5 is the first
    // clear one and the result is 'F'.
    for (int bit = 2; bit < 26; ++bit) {
        if ((drivesInUse & (std::uint32_t{1} << bit)) == 0)
            return static_cast<char>('A' + bit);
    }
    // Reached only when bits 2 to 25 are all set; bits above 25 are never examined.
    return '\0';
}

bool IsExpertSwitch(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return false;
    // Only the first argument is copied and tested: "-expert" and "-Expert" match, "/expert" and
    // "-expert2" do not.
    std::string upper = arguments.front();
    // ASCII only: the switch is plain ASCII, and the result must not follow the locale.
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper == "-EXPERT";
}

bool IsCdEdition(bool isoDefaultAvailable, bool hasCdrecord) {
    // True unless both the default mounting tool and the burner are present.
    return !isoDefaultAvailable || !hasCdrecord;
}

std::string WindowCaption(bool cdEdition) {
    std::string caption = "Kelvra Razoviv - by the Kelvra team - version ";
    caption += kVersion;
    if (cdEdition)
        caption += " CD-edition";
    return caption;
}

std::string StartupFailureMessage(std::string_view programFolder) {
    std::string text = "Could not find all required files !\r\n";
    text += "Please copy the next files to the ";
    text += programFolder;
    text += " directory. \r\n";
    text += "KelvraRazoviv.exe, isolinux.bin and Mkisofs.exe\r\n";
    text += "Optional: Cdrecord.exe (burn ISO), syslinux.exe (create a bootable USB Vrel stick)";
    return text;
}

std::string WorkspaceFailureMessage(std::string_view workDir, std::string_view reason) {
    std::string text = "Could not prepare the work folder ";
    text += workDir;
    text += " !\r\n";
    text += reason;
    text += "\r\nPlease make this folder writable, or set TEMP and TMP to a folder on a drive "
            "that can be written.";
    return text;
}

std::string MissingDriveReason(char drive) {
    return std::string("The drive ") + drive + ": does not exist.";
}

std::string XcopyExeFor(bool isWinNT, std::string_view systemFolder,
                        std::string_view windowsFolder) {
    if (isWinNT)
        return std::string(systemFolder) + "\\Xcopy.exe";
    return std::string(windowsFolder) + "\\Command\\XCopy32.exe";
}

std::string DaemonToolsExeFor(std::string_view programFilesFolder) {
    return std::string(programFilesFolder) + "\\D-Tools\\Daemon.exe";
}

std::string FileDiskDriverFor(std::string_view systemFolder) {
    return std::string(systemFolder) + "\\Drivers\\Filedisk.sys";
}

} // namespace kelvra::razoviv
