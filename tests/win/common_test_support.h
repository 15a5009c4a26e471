#pragma once
// Fixtures shared by the tests of common/: scratch folders, the probe program, reading files.
#include "common/Handle.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kelvra::test {

// Folder of the running test program, with a trailing backslash (the probes lie there).
inline std::string TestProgramFolder() {
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    std::wstring path(buffer, n);
    return Narrow(path.substr(0, path.find_last_of(L'\\') + 1));
}

inline std::string ProbePath() {
    return TestProgramFolder() + "kelvra_probe.exe";
}

inline bool FileExists(const std::string& path) {
    return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(std::filesystem::path(Widen(path)), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(Widen(path)), std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

// Polls for a file that another process writes; false when the limit runs out.
inline bool WaitForFile(const std::string& path, DWORD limitMs) {
    ULONGLONG end = GetTickCount64() + limitMs;
    while (!FileExists(path)) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(50);
    }
    return true;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        // Process ids repeat under Wine, and a folder that an earlier test process could not
        // remove must not lend its files to this one: only a folder made here is taken.
        for (;;) {
            path_ = Narrow(temp) + "kelvra-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(++counter) + "\\";
            if (CreateDirectoryW(Widen(path_).c_str(), nullptr) ||
                GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
        std::filesystem::create_directories(std::filesystem::path(Widen(path_)));
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(Widen(path_)), ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Path with a trailing backslash.
    const std::string& path() const { return path_; }

    // Creates a subfolder (and its parents) and returns its path with a trailing backslash.
    std::string Sub(const std::string& relative) const {
        std::string folder = path_ + relative + "\\";
        std::filesystem::create_directories(std::filesystem::path(Widen(folder)));
        return folder;
    }

  private:
    std::string path_;
};

// Makes folder the current folder of the test process until the end of the scope.
class CurrentFolderGuard {
  public:
    explicit CurrentFolderGuard(const std::string& folder) {
        wchar_t buffer[MAX_PATH * 4];
        DWORD n = GetCurrentDirectoryW(MAX_PATH * 4, buffer);
        previous_.assign(buffer, n);
        EXPECT_TRUE(SetCurrentDirectoryW(Widen(folder).c_str())) << folder;
    }
    ~CurrentFolderGuard() { SetCurrentDirectoryW(previous_.c_str()); }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

  private:
    std::wstring previous_;
};

// Copies the probe program to target (any name, any extension).
inline void CopyProbe(const std::string& target) {
    ASSERT_TRUE(CopyFileW(Widen(ProbePath()).c_str(), Widen(target).c_str(), FALSE))
        << "copy probe to " << target;
}

// What a probe wrote about its start (see probes/kelvra_probe.cpp).
struct ProbeReport {
    std::string commandLine;
    int argc = -1;
    std::vector<std::string> args;
    std::string currentFolder;
    std::string show;
    DWORD pid = 0;
};

inline std::optional<ProbeReport> ReadProbeReport(const std::string& probe) {
    std::optional<std::string> bytes = ReadBytes(probe + ".report");
    if (!bytes)
        return std::nullopt;
    ProbeReport report;
    std::istringstream in(*bytes);
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find('=');
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "cmdline")
            report.commandLine = value;
        else if (key == "argc")
            report.argc = std::stoi(value);
        else if (key == "arg")
            report.args.push_back(value);
        else if (key == "cwd")
            report.currentFolder = value;
        else if (key == "show")
            report.show = value;
        else if (key == "pid")
            report.pid = static_cast<DWORD>(std::stoul(value));
    }
    return report;
}

inline std::optional<ProbeReport> WaitForProbeReport(const std::string& probe, DWORD limitMs) {
    if (!WaitForFile(probe + ".report", limitMs))
        return std::nullopt;
    return ReadProbeReport(probe);
}

// A process started by a test. Whatever still runs when the test ends is terminated through
// this handle, so a failing test leaves nothing behind.
class TestProcess {
  public:
    explicit TestProcess(HANDLE process) : process_(process) {}
    TestProcess(const std::string& program, const std::string& arguments) {
        std::wstring commandLine = L"\"" + Widen(program) + L"\" " + Widen(arguments);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                           nullptr, nullptr, &startup, &info)) {
            process_.reset(info.hProcess);
            CloseHandle(info.hThread);
        }
    }
    ~TestProcess() {
        if (process_ && Running())
            TerminateProcess(process_.get(), 99);
    }

    explicit operator bool() const { return static_cast<bool>(process_); }
    HANDLE get() const { return process_.get(); }
    bool Running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }
    // True when the process ended within the limit.
    bool WaitForEnd(DWORD limitMs) const {
        return WaitForSingleObject(process_.get(), limitMs) == WAIT_OBJECT_0;
    }
    DWORD ExitCode() const {
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        return code;
    }

  private:
    Handle process_;
};

// Opens a running process by id for waiting and ending it.
inline HANDLE OpenTestProcess(DWORD pid) {
    return OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                       pid);
}

// Wine's clipboard manager opens the clipboard now and then to bring it in line with the
// display's: a moment's wait, bounded, before the clipboard is called busy.
inline bool OpenClipboardSoon() {
    for (int i = 0; i < 100; ++i) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(10);
    }
    return false;
}

// The clipboard's text, or "<closed>" when another window holds it open.
inline std::string ClipboardText() {
    if (!OpenClipboardSoon())
        return "<closed>";
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = Narrow(static_cast<const wchar_t*>(GlobalLock(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

inline bool SetClipboardText(const std::string& text) {
    if (!OpenClipboardSoon())
        return false;
    EmptyClipboard();
    const std::wstring wide = Widen(text);
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(memory), wide.c_str(), bytes);
    GlobalUnlock(memory);
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return set;
}

} // namespace kelvra::test
