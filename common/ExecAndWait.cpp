#include "ExecAndWait.h"

#include "common/PathText.h"
#include "Handle.h"
#include "Unicode.h"

#include <algorithm>
#include <mutex>
#include <vector>
#include <windows.h>
#include <tlhelp32.h>

namespace kelvra {

namespace {

// Lets the calling thread handle what is queued (on the UI thread: paints the status text
// set just before a blocking run). A quit request is put back for the real message loop.
void ProcessPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

DWORD WaitMilliseconds(int32_t timeLimitSeconds) {
    if (timeLimitSeconds <= 0)
        return INFINITE;
    // Limits beyond ~49 days would overflow a DWORD; they are as good as none.
    int64_t ms = static_cast<int64_t>(timeLimitSeconds) * 1000;
    return static_cast<DWORD>(std::min<int64_t>(ms, INFINITE - 1));
}

// Everything that ExecAndWait starts, and whatever that starts in turn, belongs to one job
// object of this program, so that closing ends exactly our own tools and no one else's. A
// process that the job cannot take (a system without jobs, or one that runs us inside a job
// of its own that allows no nesting) is kept by its handle instead, and its descendants are
// found by their parent when it is ended.
class StartedProcesses {
  public:
    static StartedProcesses& Instance() {
        static StartedProcesses instance;
        return instance;
    }

    void Adopt(HANDLE process) {
        std::lock_guard lock(mutex_);
        if (!job_)
            job_.reset(CreateJobObjectW(nullptr, nullptr));
        if (job_ && AssignProcessToJobObject(job_.get(), process))
            return;
        HANDLE copy = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &copy, 0, FALSE,
                            DUPLICATE_SAME_ACCESS))
            loose_.emplace_back(copy);
    }

    void EndAll() {
        std::lock_guard lock(mutex_);
        if (job_)
            TerminateJobObject(job_.get(), 0);
        EndLoose();
        // Terminating is asynchronous: wait until they are gone, so that the caller may
        // remove what they were writing.
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kEndLimitMs && (ActiveInJob() || AnyLooseRunning()))
            Sleep(20);
    }

  private:
    static constexpr DWORD kEndLimitMs = 5000;

    static bool Running(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

    bool ActiveInJob() const {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
        return job_ &&
               QueryInformationJobObject(job_.get(), JobObjectBasicAccountingInformation, &info,
                                         sizeof info, nullptr) &&
               info.ActiveProcesses > 0;
    }

    bool AnyLooseRunning() const {
        return std::any_of(loose_.begin(), loose_.end(),
                           [](const Handle& h) { return Running(h.get()); });
    }

    // The loose processes that still run and all their descendants, found in one snapshot
    // before any of them ends (an ended parent's id may be given to a stranger).
    void EndLoose() {
        std::vector<DWORD> tree;
        for (const Handle& h : loose_) {
            if (Running(h.get()))
                tree.push_back(GetProcessId(h.get()));
        }
        if (tree.empty())
            return;
        std::vector<PROCESSENTRY32W> entries;
        Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = snapshot && Process32FirstW(snapshot.get(), &entry); more;
             more = Process32NextW(snapshot.get(), &entry))
            entries.push_back(entry);
        for (size_t i = 0; i < tree.size(); ++i) {
            for (const PROCESSENTRY32W& e : entries) {
                if (e.th32ParentProcessID == tree[i] &&
                    std::find(tree.begin(), tree.end(), e.th32ProcessID) == tree.end())
                    tree.push_back(e.th32ProcessID);
            }
        }
        for (DWORD pid : tree) {
            Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
            if (process)
                TerminateProcess(process.get(), 0);
        }
    }

    std::mutex mutex_;
    Handle job_;
    std::vector<Handle> loose_;
};

} // namespace

bool ExecAndWait(const std::string& program, const std::string& parameters, uint16_t showState,
                 bool wait, int32_t timeLimitSeconds) {
    std::wstring commandLine = L"\"" + Widen(program) + L"\" " + Widen(parameters);
    // A batch file finds its relative names (logs, lists) beside itself. A bare file name has
    // no folder part; then the new process keeps ours rather than failing on an empty one.
    std::wstring folder = Widen(FolderOf(program));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showState;

    PROCESS_INFORMATION info{};
    bool started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                       CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS | CREATE_SUSPENDED, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    if (!started)
        return false;
    Handle process(info.hProcess);
    Handle thread(info.hThread);
    // Taken in before its first instruction, so that nothing it starts escapes the job.
    StartedProcesses::Instance().Adopt(process.get());
    ResumeThread(thread.get());
    if (!wait)
        return true;

    ProcessPendingMessages();
    return WaitForSingleObject(process.get(), WaitMilliseconds(timeLimitSeconds)) != WAIT_TIMEOUT;
}

std::optional<unsigned long> ReadProcessOutput(
    const std::string& program, const std::string& parameters,
    const std::function<bool(const char* data, std::size_t size)>& onBytes) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1u << 20))
        return std::nullopt;
    Handle reader(readEnd), writer(writeEnd);
    SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
    Handle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, OPEN_EXISTING, 0, nullptr));

    std::wstring commandLine = L"\"" + Widen(program) + L"\" " + Widen(parameters);
    std::wstring folder = Widen(FolderOf(program));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nul.get();
    startup.hStdOutput = writer.get();
    startup.hStdError = nul.get();
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        return std::nullopt;
    Handle process(info.hProcess);
    Handle thread(info.hThread);
    StartedProcesses::Instance().Adopt(process.get());
    ResumeThread(thread.get());
    // Only the child holds the writing end now: the pipe breaks when it ends.
    writer.reset();
    nul.reset();
    std::vector<char> buffer(1u << 20);
    for (;;) {
        DWORD n = 0;
        // The pipe breaks when the child has ended and everything was read.
        if (!ReadFile(reader.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr))
            break;
        if (!onBytes(buffer.data(), n)) {
            TerminateProcess(process.get(), 1);
            break;
        }
    }
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return code;
}

void EndStartedProcesses() {
    StartedProcesses::Instance().EndAll();
}

} // namespace kelvra
