/*
 * Builds the text that the test boot needs: where QEMU is looked for, its command line for a CD or
 * a raw USB stick, the hint shown when it is missing, and the failure message drawn from the
 * machine's output. Folder supplies the trailing backslash that paths are joined with.
 * DoubledCommas escapes commas only inside QEMU option values, and Quoted wraps whole arguments
 * for the Windows command line.
 */
#include "razoviv/build/TestBootRules.h"

#include "common/PathText.h"

namespace kelvra::razoviv {

namespace {

// An option value of QEMU's: a comma inside it is written twice.
std::string DoubledCommas(std::string_view text) {
    // "a,b.iso" gives "a,,b.iso".
    std::string out;
    for (char c : text) {
        out += c;
        if (c == ',')
            out += ',';
    }
    return out;
}

// A Windows path never holds a double quote nor ends in a backslash: quoting is enough.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

std::string Folder(std::string_view folder) {
    std::string out(folder);
    // An empty folder stays empty instead of becoming a lone backslash.
    if (!out.empty() && out.back() != '\\')
        out += '\\';
    return out;
}

} // namespace

std::vector<std::string> QemuCandidates(std::string_view programFolder,
                                        std::string_view programFiles) {
    // The program's own folder comes first, so a copy there wins over an installed one.
    std::vector<std::string> out{Folder(programFolder) + std::string(kQemuExe)};
    if (!programFiles.empty())
        out.push_back(Folder(programFiles) + "qemu\\" + std::string(kQemuExe));
    return out;
}

std::string TestBootParameters(std::string_view image, bool stick) {
    // Doubled both in the -drive value and in the window title, because both are QEMU option
    // values.
    const std::string file = DoubledCommas(image);
    std::string title = "Kelvra test boot: ";
    title += DoubledCommas(FileNameOf(image));
    std::string p = "-name ";
    p += Quoted(title);
    p += " -m " + std::to_string(kTestBootMemoryMiB);
    // An xHCI controller with a usb-storage device on a raw drive; snapshot=on keeps writes in a
    // temporary overlay, and bootindex=0 makes the stick the first boot device.
    if (stick)
        return p + " -device qemu-xhci -drive " +
               Quoted("if=none,id=stick,format=raw,snapshot=on,file=" + file) +
               " -device usb-storage,drive=stick,bootindex=0";
    // -boot d boots from the CD drive, which holds the image read-only.
    return p + " -boot d -drive " + Quoted("media=cdrom,readonly=on,file=" + file);
}

std::string QemuMissingText(std::string_view programFolder, std::string_view programFiles) {
    std::string text = "Test boot needs QEMU: put " + std::string(kQemuExe) +
                       " beside the program (" + Folder(programFolder) + ")";
    if (!programFiles.empty())
        text += " or install QEMU for Windows into " + Folder(programFiles) + "qemu";
    return text + ".";
}

std::string LastOutputLine(std::string_view output) {
    std::string_view last;
    size_t start = 0;
    // Splits at every CR or LF, trims trailing spaces and tabs and keeps the last nonblank line:
    // "error\r\n  \r\n" gives "error".
    while (start < output.size()) {
        size_t end = output.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = output.size();
        std::string_view line = output.substr(start, end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (!line.empty())
            last = line;
        start = end + 1;
    }
    return std::string(last);
}

std::string TestBootFailedMessage(std::string_view image, std::string_view output) {
    std::string text =
        "The test machine for " + std::string(image) + " did not start or ended at once.";
    // Added on a line of its own only when the output has a nonblank line.
    if (const std::string line = LastOutputLine(output); !line.empty())
        text += "\r\n" + line;
    return text;
}

} // namespace kelvra::razoviv
