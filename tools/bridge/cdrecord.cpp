// cdrecord.exe: the disc burner, through libburn.
//   cdrecord.exe -scanbus          the drives that libburn finds (cdrskin -scanbus), then the
//                                  file-backed recorders of cdrecord.ini, in cdrecord's
//                                  device-line format
//   cdrecord.exe dev=B,T,L ...     a burn: for a file-backed recorder through xorriso's
//                                  cdrecord emulation on dev=stdio:FILE, for a real drive
//                                  through cdrskin, with the options as given; -blank=fast
//                                  of a file-backed recorder through xorriso's own blanking
// The tool's messages (libburn writes most of them to standard error) go to standard output,
// where cdrecord writes its own and where the batch files collect them.
//
// cdrecord.ini beside this program names file-backed recorders, one per line:
//   address file
// address is bus,target,lun as the scan shows it; file is a Unix path, "~/" meaning the home
// folder. Lines starting with # are comments.
#include "Bridge.h"
#include "Recorders.h"

#include "common/Unicode.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kelvra::bridge;

void Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// bus*100+target, as cdrecord numbers its devices.
int DeviceNumber(const std::string& address) {
    int bus = 0, target = 0, lun = 0;
    std::sscanf(address.c_str(), "%d,%d,%d", &bus, &target, &lun);
    return bus * 100 + target;
}

// Runs a libburn tool with its standard error joined to its standard output: the tools report
// mostly on standard error, cdrecord's callers collect standard output, and Wine hands a Unix
// program only our standard input and output.
std::optional<int> RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" 2>&1", program};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return RunUnixProgram("/bin/sh", shell);
}

int ScanBus(const std::vector<FileRecorder>& recorders) {
    std::optional<int> status = RunTool("/usr/bin/cdrskin", {"-scanbus"});
    std::string lines;
    std::string bus;
    for (const FileRecorder& r : recorders) {
        std::string thisBus = r.address.substr(0, r.address.find(','));
        if (thisBus != bus)
            lines += "scsibus" + thisBus + ":\n";
        bus = thisBus;
        char line[160];
        std::snprintf(line, sizeof line,
                      "\t%s\t%3d) '%-8.8s' '%-16.16s' '%-4.4s' Removable CD-ROM\n",
                      r.address.c_str(), DeviceNumber(r.address), "Kelvra", "Disc file RW", "1.0");
        lines += line;
    }
    Print(lines);
    if (!recorders.empty())
        return 0;
    return status.value_or(1);
}

// A file argument (the image) as a Unix path; options pass unchanged.
std::optional<std::string> MapArgument(const std::string& argument) {
    if (argument.empty() || argument[0] == '-' || argument.find('=') != std::string::npos)
        return argument;
    std::vector<std::string> unix = AllPaths({argument});
    return unix.front();
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (!UnderWine()) {
        std::fprintf(stderr, "cdrecord.exe: this is Kelvra's stand-in for running under Wine. On "
                             "Windows, put the real cdrecord.exe beside the program.\n");
        return 1;
    }
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(kelvra::Narrow(argv[i]));
    const std::vector<FileRecorder> recorders = ReadSettings();
    for (const std::string& a : args)
        if (a == "-scanbus")
            return ScanBus(recorders);

    const FileRecorder* target = nullptr;
    for (const std::string& a : args)
        if (a.rfind("dev=", 0) == 0)
            for (const FileRecorder& r : recorders)
                if (a.substr(4) == r.address)
                    target = &r;

    std::string program = target ? "/usr/bin/xorriso" : "/usr/bin/cdrskin";
    std::vector<std::string> tool;
    bool blank = false;
    for (const std::string& a : args)
        blank = blank || a == "-blank=fast" || a == "blank=fast";
    if (target && blank) {
        // The emulation takes a file's old image for a blank disc and leaves it in place;
        // xorriso's own blanking of the same pseudo-drive invalidates it, as on a CD-RW.
        tool = {"-outdev", "stdio:" + target->file, "-blank", "fast"};
    } else if (target) {
        tool = {"-as", "cdrecord"};
    }
    try {
        for (const std::string& a : target&& blank ? std::vector<std::string>{} : args) {
            if (target && a.rfind("dev=", 0) == 0)
                tool.push_back("dev=stdio:" + target->file);
            else if (a == "-blank=fast")
                tool.push_back("blank=fast");
            else
                tool.push_back(*MapArgument(a));
        }
    } catch (const std::exception& e) {
        std::fprintf(stdout, "cdrecord.exe: %s\n", e.what());
        return 1;
    }
    std::optional<int> status = RunTool(program, tool);
    if (!status) {
        std::fprintf(stdout, "cdrecord.exe: could not run %s\n", program.c_str());
        return 1;
    }
    return *status;
}
