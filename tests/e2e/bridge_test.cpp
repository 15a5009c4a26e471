// The bridge mechanism that stands in for the Windows tools under Wine.
#include "Automation.h"
#include "Bridge.h"
#include "common/Handle.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>

using namespace kelvra::e2e;

namespace {

const std::string kArgsBridge = DosPath(KELVRA_E2E_BIN_DIR "/kelvra_args_bridge.exe");
const std::string kSleepBridge = DosPath(KELVRA_E2E_BIN_DIR "/kelvra_sleep_bridge.exe");
// The real Mkisofs bridge from the build's tools, not one of the test bridges.
const std::string kMkisofsBridge = DosPath(KELVRA_BUILD_DIR "/tools/bridge/Mkisofs.exe");

// What the test tool prints for one argument.
std::string PrintedLine(const std::string& windowsPath) {
    // The test tool prints each argument as printf '[%s]\n', and the bridge hands it the Unix form
    // of a Windows path. So "C:\\" is expected as the bracketed UnixPath of "C:\\".
    std::string line = "[";
    line.append(UnixPath(windowsPath));
    line.append("]\n");
    return line;
}

// Runs a bridge with the arguments as a batch file would, its output redirected to a file.
struct BridgeRun {
    DWORD exitCode = 0;
    std::string output;
};
std::optional<BridgeRun> RunBridge(const std::string& exe, const std::vector<std::string>& args,
                                   const std::string& outputFile) {
    // Quoting with the bridges' own QuoteArgument keeps arguments with spaces, quotes or percent
    // signs whole on the command line.
    std::string commandLine = kelvra::bridge::QuoteArgument(exe);
    for (const std::string& a : args) {
        commandLine += ' ';
        commandLine += kelvra::bridge::QuoteArgument(a);
    }
    std::wstring wide = kelvra::Widen(commandLine);
    // The handle is made inheritable and CreateProcess inherits handles, so the child writes both
    // stdout and stderr into this one file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    kelvra::Handle out(CreateFileW(kelvra::Widen(outputFile).c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out.get();
    startup.hStdError = out.get();
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &info))
        return std::nullopt;
    kelvra::Handle process(info.hProcess), thread(info.hThread);
    // A bridge still running after 60 seconds counts as a failed run, and nullopt is returned.
    if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0)
        return std::nullopt;
    // The test's own write handle is closed before ReadBytes opens the file.
    out.reset();
    BridgeRun run;
    // This is the tool's exit status as the bridge passes it through.
    GetExitCodeProcess(process.get(), &run.exitCode);
    run.output = ReadBytes(outputFile).value_or("");
    return run;
}

TEST(Bridge, TranslatesPathArgumentsAndPassesTheExitStatusThrough) {
    ScratchFolder folder("kelvra-e2e-bridge");
    // An ampersand, a percent sign, single quotes and UTF-8 accented letters in one folder name
    // test both the quoting and the path translation.
    const std::string odd = folder.Sub("A&B 100% 'x' \xc3\xa9t\xc3\xa9");
    const std::vector<std::string> args = {odd + "old.iso", folder.Path() + "missing\\new.iso",
                                           "C:\\"};
    std::optional<BridgeRun> run = RunBridge(kArgsBridge, args, folder.Path() + "out.txt");
    ASSERT_TRUE(run);
    // The tool runs exit $#, so three arguments give status 3.
    EXPECT_EQ(run->exitCode, 3u) << "the tool's status is the number of its arguments";
    // A folder that does not exist yet is carried over as it stands: the tool reports it.
    std::string base = UnixPath(folder.Path());
    // UnixPath of the folder may or may not end in a slash, so one is added before the missing
    // subfolder's name.
    if (base.back() != '/')
        base += '/';
    std::string missing = "[";
    missing.append(base);
    missing.append("missing/new.iso]\n");
    EXPECT_EQ(run->output, PrintedLine(args[0]) + missing + PrintedLine(args[2]));
    // The special characters appear unchanged in the translated path.
    EXPECT_NE(UnixPath(odd).find("A&B 100% 'x' \xc3\xa9t\xc3\xa9"), std::string::npos);
}

TEST(Bridge, RelativePathsAreTakenFromTheCurrentFolder) {
    ScratchFolder folder("kelvra-e2e-bridge");
    wchar_t previous[MAX_PATH * 4];
    GetCurrentDirectoryW(MAX_PATH * 4, previous);
    // The child inherits this current folder. The old folder is restored before the ASSERT, so a
    // failed run does not leave it changed for later tests.
    ASSERT_TRUE(SetCurrentDirectoryW(kelvra::Widen(folder.Path()).c_str()));
    // "new.iso" has no folder, so the bridge must resolve it against the inherited current folder.
    std::optional<BridgeRun> run = RunBridge(kArgsBridge, {"new.iso"}, folder.Path() + "out.txt");
    SetCurrentDirectoryW(previous);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->exitCode, 1u);
    EXPECT_EQ(run->output, PrintedLine(folder.Path() + "new.iso"));
}

TEST(Bridge, EndingTheBridgeEndsItsTool) {
    ScratchFolder folder("kelvra-e2e-bridge");
    const std::string pidFile = folder.Path() + "tool.pid";
    std::string commandLine = "\"" + kSleepBridge + "\" \"" + pidFile + "\"";
    std::wstring wide = kelvra::Widen(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                               nullptr, nullptr, &startup, &info));
    kelvra::Handle process(info.hProcess), thread(info.hThread);
    std::string pid;
    // The tool writes its pid followed by a newline (echo $$). Waiting for the newline avoids
    // reading a number that is only partly written.
    ASSERT_TRUE(WaitFor([&] {
        pid = ReadBytes(pidFile).value_or("");
        return !pid.empty() && pid.back() == '\n';
    }));
    pid.pop_back();
    // Under Wine, /proc/<pid> exists for as long as the Unix process lives; DosPath lets
    // FileExists check it from the Windows side.
    const std::string proc = DosPath("/proc/" + pid);
    ASSERT_TRUE(FileExists(proc)) << "the tool runs";

    // Only the Windows bridge process is ended here; the next line expects its Unix tool to go as
    // well.
    ASSERT_TRUE(TerminateProcess(process.get(), 0));
    EXPECT_TRUE(WaitFor([&] { return !FileExists(proc); })) << "the tool was left running";
}

TEST(Bridge, RunUnixReportsTheStatusOrNothingWhenTheProgramCannotRun) {
    EXPECT_EQ(RunUnix("/bin/sh", {"-c", "exit 7"}), 7);
    EXPECT_EQ(RunUnix("/bin/true", {}), 0);
    // 127 is the shell's status for a command it cannot find.
    EXPECT_EQ(RunUnix("/nonexistent/tool", {}), 127) << "the shell's status for a missing tool";
}

// The temporary folder on a network path, which has no Unix name under Wine: the bridges
// keep their run files and translated lists in the programs' workspace (here on the system
// drive), and the tool runs.
TEST(Bridge, ATemporaryFolderOnTheNetworkDoesNotStopTheTool) {
    ScratchFolder folder("kelvra-e2e-bridge");
    const std::string tree = folder.Sub("tree");
    ASSERT_TRUE(WriteBytes(tree + "keep.txt", "keep"));
    const std::string list = folder.Path() + "exclude.lst";
    ASSERT_TRUE(WriteBytes(list, tree + "none.txt\r\n"));
    const std::string image = folder.Path() + "out.iso";

    struct NetworkTemp {
        std::wstring tmp, temp;
        // The constructor puts TMP and TEMP on a UNC share for the enclosing block, and the
        // destructor restores the saved values. The child copies the environment at CreateProcess.
        NetworkTemp() : tmp(Get(L"TMP")), temp(Get(L"TEMP")) {
            SetEnvironmentVariableW(L"TMP", L"\\\\kelvra-nowhere\\share\\tmp");
            SetEnvironmentVariableW(L"TEMP", L"\\\\kelvra-nowhere\\share\\tmp");
        }
        ~NetworkTemp() {
            SetEnvironmentVariableW(L"TMP", tmp.c_str());
            SetEnvironmentVariableW(L"TEMP", temp.c_str());
        }
        static std::wstring Get(const wchar_t* name) {
            wchar_t value[MAX_PATH * 2] = {};
            GetEnvironmentVariableW(name, value, MAX_PATH * 2);
            return value;
        }
    };
    std::optional<BridgeRun> run;
    {
        NetworkTemp network;
        // The tree argument drops its trailing backslash, and the exclude list names a file that
        // does not exist. The run checks the path handling, not the exclusion.
        run = RunBridge(
            kMkisofsBridge,
            {"-quiet", "-R", "-o", image, "-exclude-list", list, tree.substr(0, tree.size() - 1)},
            folder.Path() + "out.txt");
    }
    ASSERT_TRUE(run);
    EXPECT_EQ(run->exitCode, 0u) << run->output;
    const std::string listing = folder.Path() + "listing.txt";
    // The paths go in as $1 and $2 after "sh" as $0, so their spaces need no further quoting
    // inside the script.
    ASSERT_EQ(RunUnix("/bin/sh", {"-c", "isoinfo -R -f -i \"$1\" > \"$2\"", "sh", UnixPath(image),
                                  UnixPath(listing)}),
              0);
    // keep.txt in the image's listing shows that the tool really ran and wrote the image.
    EXPECT_NE(ReadBytes(listing).value_or("").find("/keep.txt\n"), std::string::npos);
}

} // namespace
