/*
 * Builds the batch lines that make the new image hybrid with isohybrid and record that tool's
 * status in CreateISO.log, finds the EFI boot image a source drive offers, and words the success
 * message by whether the image was made hybrid.
 */
#include "razoviv/build/HybridRules.h"

#include "common/BatchText.h"
#include "common/RunStatus.h"

namespace kelvra::razoviv {

namespace {
// Appends rather than truncates, so the output and status records already in the log survive.
constexpr std::string_view kLog = ">> CreateISO.log";
}

std::vector<std::string> HybridStepLines(std::string_view programFolder, std::string_view image,
                                         bool isWinNT, bool uefi) {
    // With uefi the -u switch is passed; on the NT family stderr also goes to the log through
    // 2>&1.
    const std::string run =
        QuoteBatchPath(std::string(programFolder) + std::string(kIsohybridExe)) +
        (uefi ? " -u " : " ") + QuoteBatchPath(std::string(image)) + " " + std::string(kLog) +
        (isWinNT ? " 2>&1" : "");
    std::vector<std::string> lines{run};
    for (std::string& line : StatusRecordLines(kIsohybridTool, "CreateISO.log"))
        lines.push_back(std::move(line));
    return lines;
}

std::string EfiBootImageOf(char sourceDrive,
                           const std::function<bool(const std::string&)>& exists) {
    if (sourceDrive == '\0')
        return {};
    const std::string root = std::string(1, sourceDrive) + ":\\";
    // Without the loader at EFI\BOOT\BOOTX64.EFI no candidate is looked for.
    if (!exists(root + "EFI\\BOOT\\BOOTX64.EFI"))
        return {};
    static constexpr const char* kNames[] = {"boot/grub/efi.img",
                                             "EFI/BOOT/efiboot.img",
                                             "isolinux/efiboot.img",
                                             "images/efiboot.img",
                                             "boot/efi.img",
                                             "efiboot.img",
                                             "efi.img"};
    // Candidates are tried in the listed order and the first that exists wins; it is returned with
    // forward slashes as listed, and only the check uses backslashes.
    for (const char* name : kNames) {
        std::string path = root + name;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        if (exists(path))
            return name;
    }
    return {};
}

std::string BuildSuccessMessage(std::string_view image, bool hybrid) {
    const std::string text = std::string(image) + " successfully created...";
    if (hybrid)
        return text + "\r\nIt boots from a CD, and from a USB stick when written to it with a "
                      "raw image writer.";
    return text + "\r\nIt boots from a CD only: with isohybrid.exe beside the program, the new "
                  "image also boots from a USB stick written raw.";
}

} // namespace kelvra::razoviv
