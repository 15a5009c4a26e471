#include "Bridge.h"

#include "common/Files.h"
#include "common/Handle.h"
#include "common/Unicode.h"
#include "common/SystemInfo.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace kelvra::bridge {

namespace {

using UnixFileNameFn = char*(CDECL*)(const wchar_t*);
using DosFileNameFn = wchar_t*(CDECL*)(const char*);

template <typename Fn> Fn WineExport(const char* name) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// The wrapper around the Unix program. $1: status file, $2: lease file (deleted by Wine when
// the bridge process ends, however it ends), then the program and its arguments. The tool is
// stopped when the lease disappears, and then nobody waits for its status; otherwise the status
// is renamed into place so that it is never read half-written.
constexpr const char* kWrapperScript =
    "status=$1; lease=$2; shift 2\n"
    "echo $$ >\"$status.pid\"\n"
    "\"$@\" </dev/null &\n"
    "tool=$!\n"
    "(while [ -e \"$lease\" ]; do /bin/sleep 0.2; done; kill $tool) </dev/null >/dev/null 2>&1 &\n"
    "guard=$!\n"
    "wait $tool\n"
    "rc=$?\n"
    "kill $guard 2>/dev/null\n"
    "if [ -e \"$lease\" ]; then\n"
    "  echo $rc >\"$status.part\" && /bin/mv -f \"$status.part\" \"$status\"\n"
    "else\n"
    "  /bin/rm -f \"$status.pid\"\n"
    "fi\n";

std::optional<std::string> ReadSmallFile(const std::wstring& path) {
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::nullopt;
    char buffer[64];
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer - 1, &n, nullptr))
        return std::nullopt;
    return std::string(buffer, n);
}

std::optional<int> ParseNumber(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return std::nullopt;
    try {
        return std::stoi(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A unique base name in the folder for one run's status and lease files.
std::wstring RunFileBase(const std::wstring& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + L"kelvra-bridge-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++counter);
}

// Wine maps only paths whose folder exists; the rest of a path to be created is carried
// over as it stands, so that the tool itself reports the missing folder.
std::optional<std::string> TranslatePath(const std::wstring& full) {
    if (std::optional<std::string> unix = UnixPathOf(Narrow(full)))
        return unix;
    size_t cut = full.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 == full.size() || cut < 3)
        return std::nullopt;
    std::optional<std::string> parent = TranslatePath(full.substr(0, cut));
    if (!parent)
        return std::nullopt;
    if (parent->empty() || parent->back() != '/')
        parent->push_back('/');
    return *parent + Narrow(full.substr(cut + 1));
}

} // namespace

// A temporary folder on a network path (\\server\share\tmp) has no Unix name under Wine.
std::wstring RunFilesFolder() {
    const std::wstring work = Widen(sysinfo::WorkspaceFolder() + "\\");
    if (!FolderExists(Narrow(work)))
        CreateDirectoryW(work.c_str(), nullptr);
    if (FolderExists(Narrow(work)))
        return work;
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    return std::wstring(temp, n);
}

std::optional<std::string> UnixPathOf(const std::string& windowsPath) {
    auto fn = WineExport<UnixFileNameFn>("wine_get_unix_file_name");
    if (!fn)
        return std::nullopt;
    char* unix = fn(Widen(windowsPath).c_str());
    if (!unix)
        return std::nullopt;
    std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

std::optional<std::string> DosPathOf(const std::string& unixPath) {
    auto fn = WineExport<DosFileNameFn>("wine_get_dos_file_name");
    if (!fn)
        return std::nullopt;
    wchar_t* dos = fn(unixPath.c_str());
    if (!dos)
        return std::nullopt;
    std::string result = Narrow(dos);
    HeapFree(GetProcessHeap(), 0, dos);
    return result;
}

bool UnderWine() {
    return WineExport<UnixFileNameFn>("wine_get_unix_file_name") != nullptr;
}

std::string QuoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
        return argument;
    // Backslashes are literal except before a quote, where they must be doubled.
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            out.append(backslashes * 2 + 1, '\\');
        else
            out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::optional<int> RunUnixProgram(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  unsigned long limitMs) {
    std::optional<std::string> shell = DosPathOf("/bin/sh");
    if (!shell)
        return std::nullopt;
    const std::wstring temp = RunFilesFolder();
    const std::wstring base = RunFileBase(temp);
    const std::wstring status = base + L".status", pidFile = status + L".pid";
    const std::wstring lease = base + L".lease";
    std::optional<std::string> unixStatus = UnixPathOf(Narrow(status));
    std::optional<std::string> unixLease = UnixPathOf(Narrow(lease));
    if (!unixStatus || !unixLease)
        return std::nullopt;

    // Held open until we return; Wine deletes it when the handle closes, also when this
    // process is terminated.
    Handle leaseFile(CreateFileW(lease.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!leaseFile)
        return std::nullopt;

    std::string commandLine = QuoteArgument(*shell) + " -c " + QuoteArgument(kWrapperScript) +
                              " kelvra-bridge " + QuoteArgument(*unixStatus) + " " +
                              QuoteArgument(*unixLease) + " " + QuoteArgument(program);
    for (const std::string& argument : arguments) {
        commandLine += ' ';
        commandLine += QuoteArgument(argument);
    }
    std::wstring wideCommandLine = Widen(commandLine);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, wideCommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &info))
        return std::nullopt;
    Handle process(info.hProcess);
    Handle thread(info.hThread);

    // The status file is renamed into the run's folder: a name change there wakes the
    // wait at once, so that the tool's end is not noticed up to a poll's interval late.
    ChangeNotification changes(
        FindFirstChangeNotificationW(temp.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME));

    std::optional<int> result;
    const DWORD start = GetTickCount();
    const DWORD pidLimit = 60000; // the wrapper writes its pid first thing
    while (true) {
        if (std::optional<int> rc = ParseNumber(ReadSmallFile(status))) {
            result = rc;
            break;
        }
        const DWORD elapsed = GetTickCount() - start;
        if (limitMs != 0xFFFFFFFF && elapsed > limitMs)
            break;
        if (std::optional<int> pid = ParseNumber(ReadSmallFile(pidFile))) {
            std::optional<std::string> proc = DosPathOf("/proc/" + std::to_string(*pid));
            if (proc && !PathExists(*proc)) {
                // The wrapper is gone; it may have finished just now.
                result = ParseNumber(ReadSmallFile(status));
                break;
            }
        } else if (elapsed > pidLimit) {
            break;
        }
        if (changes) {
            WaitForSingleObject(changes.get(), 50);
            FindNextChangeNotification(changes.get());
        } else {
            Sleep(50);
        }
    }
    DeleteFileW(status.c_str());
    DeleteFileW(pidFile.c_str());
    return result;
}

std::optional<std::string> UnixPathOfArgument(const std::string& windowsPath) {
    const std::optional<std::string> full = FullPathOf(windowsPath);
    return full ? TranslatePath(Widen(*full)) : std::nullopt;
}

std::vector<std::string> AllPaths(const std::vector<std::string>& arguments) {
    std::vector<std::string> out;
    for (const std::string& argument : arguments) {
        std::optional<std::string> unix = UnixPathOfArgument(argument);
        if (!unix)
            throw std::runtime_error("cannot translate the path " + argument);
        out.push_back(*unix);
    }
    return out;
}

int Main(const Tool& tool, int argc, wchar_t** argv) {
    if (!UnderWine()) {
        std::fprintf(stderr,
                     "%s: this is Kelvra's stand-in for running under Wine. On Windows, put the "
                     "real %s beside the program.\n",
                     tool.windowsName.c_str(), tool.windowsName.c_str());
        return 1;
    }
    std::vector<std::string> windowsArguments;
    for (int i = 1; i < argc; ++i)
        windowsArguments.push_back(Narrow(argv[i]));
    std::vector<std::string> arguments = tool.fixedArguments;
    try {
        for (std::string& a : tool.mapArguments(windowsArguments))
            arguments.push_back(std::move(a));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool.windowsName.c_str(), e.what());
        return 1;
    }
    std::optional<int> status = RunUnixProgram(tool.unixProgram, arguments);
    if (!status) {
        std::fprintf(stderr, "%s: could not run %s\n", tool.windowsName.c_str(),
                     tool.unixProgram.c_str());
        return 1;
    }
    return *status;
}

} // namespace kelvra::bridge
