// Start-up, measured from outside as a user sees it: from CreateProcess until the program is
// idle for input and has a visible top-level window. The programs take turns (the first is
// the yardstick), so that a busy moment of the machine weighs on all of them alike.
//   startup_bench RUNS program.exe [program.exe...]
// Prints each run, then the median of each program and its ratio to the first one's.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

struct Search {
    DWORD pid;
    bool found;
};

BOOL CALLBACK FindVisible(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == s->pid && IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER)) {
        s->found = true;
        return FALSE;
    }
    return TRUE;
}

double Now() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Milliseconds to the first visible window, or a negative number when none showed in 30 s.
double TimeOne(const std::wstring& exe) {
    std::wstring cmd = L"\"" + exe + L"\"";
    std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/") + 1);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const double start = Now();
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &pi))
        return -1;
    double shown = -1;
    WaitForInputIdle(pi.hProcess, 30000);
    Search s{pi.dwProcessId, false};
    while (Now() - start < 30000) {
        EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&s));
        if (s.found) {
            shown = Now() - start;
            break;
        }
        if (WaitForSingleObject(pi.hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return shown;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Name(const std::wstring& exe) {
    std::wstring base = exe.substr(exe.find_last_of(L"\\/") + 1);
    return std::string(base.begin(), base.end());
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bench RUNS program.exe [program.exe...]\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    std::vector<std::wstring> exes(argv + 2, argv + argc);
    std::vector<std::vector<double>> times(exes.size());
    // One warm-up round: the first start of each program reads its file from disk.
    for (const auto& exe : exes)
        TimeOne(exe);
    for (int r = 0; r < runs; ++r) {
        for (size_t k = 0; k < exes.size(); ++k) {
            // Alternate the order, so that no program always follows the same one.
            const size_t i = r % 2 ? exes.size() - 1 - k : k;
            const double ms = TimeOne(exes[i]);
            if (ms < 0) {
                std::fprintf(stderr, "%s showed no window\n", Name(exes[i]).c_str());
                return 2;
            }
            times[i].push_back(ms);
            std::printf("run %d  %-20s %7.0f ms\n", r + 1, Name(exes[i]).c_str(), ms);
        }
    }
    const double base = Median(times[0]);
    std::printf("median of %d runs:\n", runs);
    for (size_t i = 0; i < exes.size(); ++i)
        std::printf("  %-20s %7.0f ms  %.2fx\n", Name(exes[i]).c_str(), Median(times[i]),
                    Median(times[i]) / base);
    return 0;
}
