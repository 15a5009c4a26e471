// bspatch.exe old-file new-file patch-file: all three arguments are files.
#include "Bridge.h"

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    return Main({"bspatch.exe", "/usr/bin/bspatch", {}, AllPaths}, argc, argv);
}
