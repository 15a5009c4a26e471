#include "ExecAndWait.h"

#include "BatchText.h"
#include "Handle.h"
#include "Unicode.h"

#include <algorithm>
#include <windows.h>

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
    bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                  CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr,
                                  folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    if (!started)
        return false;
    Handle process(info.hProcess);
    Handle thread(info.hThread);
    if (!wait)
        return true;

    ProcessPendingMessages();
    return WaitForSingleObject(process.get(), WaitMilliseconds(timeLimitSeconds)) != WAIT_TIMEOUT;
}

} // namespace kelvra
