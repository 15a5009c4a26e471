/*
 * Decides, without any window, what the stick page needs. UsbRefusal screens the chosen drive
 * before anything is written. CreateUsbBatchLines builds the batch as xcopy, copying boot to the
 * root, deleting isolinux.*, then syslinux, with status lines after each tool. After the run,
 * StickCreated judges success from those status lines in the log and from what the stick holds,
 * using KernelsOf and CopiedAsIs. IsKeptDrive matches letters through DriveLetterOf and Unix
 * locations through NormalUnixPath and UnixFoldersDownTo.
 */
#include "razoviv/usb/UsbRules.h"
#include "common/PathText.h"

#include "common/BatchBanner.h"
#include "common/BatchText.h"
#include "common/RunStatus.h"

#include <algorithm>

namespace kelvra::razoviv {

namespace {

// Only ASCII A-Z are lowered; other bytes, including non-ASCII, pass through unchanged, so keyword
// and file-name matches ignore case only for plain letters.
std::string ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The status record lines for one tool are appended in order right after its command, so the log
// tells how that tool ended.
void AddStatusLines(std::vector<std::string>& lines, std::string_view tool) {
    for (std::string& line : StatusRecordLines(tool, kCreateUsbLogName))
        lines.push_back(std::move(line));
}

} // namespace

// "e:\x" gives 'E'; "1:" or a one-character path like "C" gives NUL, since both a colon and a
// letter are required.
char DriveLetterOf(std::string_view path) {
    if (path.size() < 2 || path[1] != ':')
        return '\0';
    char c = path[0];
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'Z' ? c : '\0';
}

// Trace: "/a//b/./../c/" keeps a, keeps b, skips the empty and "." parts, pops b at "..", keeps c,
// giving "/a/c". A ".." at the root is simply dropped, so "/.." gives "/".
std::string NormalUnixPath(std::string_view path) {
    if (path.empty() || path[0] != '/')
        return {};
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    // Every part removed leaves out empty; the root is returned as "/" rather than an empty
    // string, which would mean a relative path.
    return out.empty() ? "/" : out;
}

std::vector<std::string> UnixFoldersDownTo(std::string_view path) {
    const std::string normal = NormalUnixPath(path);
    if (normal.empty())
        return {};
    // For "/home/me" the slash at 5 adds "/home", then the whole path is added; for "/" no slash
    // follows the first and nothing is added after the root.
    std::vector<std::string> folders{"/"};
    for (size_t slash = normal.find('/', 1); slash != std::string::npos;
         slash = normal.find('/', slash + 1))
        folders.push_back(normal.substr(0, slash));
    if (normal != "/")
        folders.push_back(normal);
    return folders;
}

// A NUL or non-letter never matches the kept list. On the Unix side the root is always kept, as is
// any folder on the way to the home: with home "/home/me", a drive at "/home" is kept but one at
// "/home/me/x" is not.
bool IsKeptDrive(char letter, std::string_view driveUnixPath, const KeptDrives& kept) {
    const char upper = DriveLetterOf(std::string(1, letter) + ":");
    for (char k : kept.letters)
        if (upper != '\0' && DriveLetterOf(std::string(1, k) + ":") == upper)
            return true;
    const std::string drive = NormalUnixPath(driveUnixPath);
    if (drive.empty())
        return false;
    if (drive == "/")
        return true;
    const std::vector<std::string> aboveHome = UnixFoldersDownTo(kept.unixHome);
    return std::find(aboveHome.begin(), aboveHome.end(), drive) != aboveHome.end();
}

bool IsAcceptableWarningTarget(char letter, char systemDrive) {
    return letter != 'A' && letter != 'B' && letter != systemDrive;
}

std::string UsbWarningText(char letter) {
    return "Please be aware that all data on your USB drive (" + std::string(1, letter) +
           ":) will be removed !";
}

std::optional<std::string> UsbRefusal(char letter, char systemDrive, const DriveProbe& probe) {
    // A, B, the system drive and kept drives are refused before the none-selected case; a NUL
    // letter skips this test. isKept is optional and tested before it is called.
    if (letter != '\0' &&
        (!IsAcceptableWarningTarget(letter, systemDrive) || (probe.isKept && probe.isKept(letter))))
        return "Drive " + DriveRoot(letter) + " is not a valid USB drive!";
    if (letter == '\0')
        return std::string("Please select a valid USB drive!");
    const std::string root = DriveRoot(letter);
    // One trace is enough; once found, the !found test skips all further probes.
    bool found = false;
    for (const char* folder :
         {"Documents and Settings", "Program Files", "Windows", "WinNT", "WinMe"})
        if (!found && probe.isFolder(root + folder))
            found = true;
    for (const char* name : {"boot.ini", "autoexec.bat", "config.sys"})
        if (!found && probe.exists(root + name))
            found = true;
    if (found)
        return "Microsoft Windows or parts of it seems to be installed on drive " +
               std::string(1, letter) +
               ": \r\nPlease select another drive or erase it manually "
               "first.";
    return std::nullopt;
}

std::vector<std::string> CreateUsbBatchLines(std::string_view programFolder,
                                             std::string_view xcopyExe, char source, char usb,
                                             bool isWinNT) {
    const std::string u(1, usb), s(1, source), log(kCreateUsbLogName);
    const std::string errors = isWinNT ? " 2>&1" : "";
    std::vector<std::string> lines;
    WriteBatchBanner(lines, kRazovivCreatorLine, kCreateUsbFunctionText);
    // A blank line separates the banner from the commands. The xcopy line's ">" starts the log
    // afresh; every later line appends with ">>".
    lines.emplace_back();
    // A quoted drive without a backslash: xcopy's argument parser would read \" as a quote.
    lines.push_back(QuoteBatchPath(xcopyExe) + " /Y /E /H /R /I /F " +
                    QuoteBatchPath(s + ":\\*.*") + " " + QuoteBatchPath(u + ":") + " > " + log +
                    errors);
    AddStatusLines(lines, kXcopyTool);
    lines.push_back(
        "ECHO Copy files from boot directory to the root (syslinux.exe requires this!)");
    lines.push_back("Copy " + QuoteBatchPath(u + ":\\boot\\*.*") + " " +
                    QuoteBatchPath(DriveRoot(usb)) + " >> " + log);
    lines.push_back("ECHO Remove the isolinux stuff, we don't need it anymore");
    lines.push_back("Del " + QuoteBatchPath(u + ":\\isolinux.*") + " >> " + log);
    // The installer comes last, so that its ldlinux.c32 is the one on the stick: the image may
    // bring one of another version, which would not boot with this ldlinux.sys. Its output goes
    // into the log too.
    lines.push_back(QuoteBatchPath(std::string(programFolder) + "syslinux.exe") + " -ma " + u +
                    ": >> " + log + errors);
    AddStatusLines(lines, kSyslinuxTool);
    return lines;
}

// Lines are split on '\n' and '\r' counts as blank, so CRLF files work. Example: "  LINUX
// /boot/vmlinuz initrd=x" yields "/boot/vmlinuz"; a keyword with no argument yields nothing.
std::vector<std::string> KernelsOf(std::string_view cfg) {
    std::vector<std::string> kernels;
    size_t start = 0;
    while (start < cfg.size()) {
        size_t end = cfg.find('\n', start);
        if (end == std::string_view::npos)
            end = cfg.size();
        std::string_view line = cfg.substr(start, end - start);
        start = end + 1;
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        size_t i = 0;
        while (i < line.size() && blank(line[i]))
            ++i;
        size_t k = i;
        while (k < line.size() && !blank(line[k]))
            ++k;
        std::string keyword = ToLower(line.substr(i, k - i));
        if (keyword != "kernel" && keyword != "linux")
            continue;
        while (k < line.size() && blank(line[k]))
            ++k;
        size_t e = k;
        while (e < line.size() && !blank(line[e]))
            ++e;
        if (e > k)
            kernels.emplace_back(line.substr(k, e - k));
    }
    return kernels;
}

bool StickCreated(std::string_view log, const StickContents& stick) {
    // Checks run cheapest first: the log, then the configuration and ldlinux.sys, then file sizes,
    // then kernels. A missing file gives an empty optional, which never equals a size, so it
    // fails.
    if (!ToolsSucceeded(log, {kXcopyTool, kSyslinuxTool}))
        return false;
    if (!stick.syslinuxCfg || !stick.rootHas("ldlinux.sys"))
        return false;
    for (const TreeFile& file : stick.sourceTree)
        if (CopiedAsIs(file.path) && stick.sizeOnStick(file.path) != file.size)
            return false;
    std::vector<std::string> kernels = KernelsOf(*stick.syslinuxCfg);
    // A configuration that names no kernel cannot boot, so it fails too.
    if (kernels.empty())
        return false;
    return std::all_of(kernels.begin(), kernels.end(), [&](const std::string& kernel) {
        // Paths in the configuration are relative to the stick's root.
        size_t first = kernel.find_first_not_of("/\\");
        return first != std::string::npos && stick.rootHas(kernel.substr(first));
    });
}

// Any path with a separator lies below the root and is kept as it is. At the root, "ISOLINUX.CFG"
// or "ldlinux.sys" gives false, while "boot\isolinux.cfg" gives true.
bool CopiedAsIs(const std::string& path) {
    if (path.find_first_of("\\/") != std::string::npos)
        return true;
    const std::string name = ToLower(path);
    return name.rfind("isolinux.", 0) != 0 && name.rfind("ldlinux.", 0) != 0;
}

std::string UsbSuccessMessage(char usb, std::string_view note) {
    std::string text = "Stick " + DriveRoot(usb) + " successfully created!";
    // The note goes on its own line after a CRLF and only when it is given.
    if (!note.empty())
        text += "\r\n" + std::string(note);
    return text;
}

std::string UsbFailureMessage(char usb, std::string_view reason) {
    // Line feed before carriage return, as the message has always had it.
    std::string text = "Couldn't create stick " + DriveRoot(usb) + ".\n\r";
    // The reason line appears only when a reason is given; the pointer to the log always ends the
    // message.
    if (!reason.empty())
        text += std::string(reason) + "\n\r";
    return text + "Please check the CreateUSB.log file for details";
}

} // namespace kelvra::razoviv
