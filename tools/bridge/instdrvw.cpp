// INSTDRVW.EXE NAME DRIVER-PATH: installs a driver service on Windows. Under Wine the mounters
// need no driver, so there is nothing to install and it succeeds.
#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: INSTDRVW NAME DRIVER-PATH\n");
        return 2;
    }
    std::fwprintf(stdout, L"%ls: nothing to install under Wine\n", argv[1]);
    return 0;
}
