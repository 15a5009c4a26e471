// bspatch.exe old-file new-file patch-file: all three arguments are files.
//
// bspatch says why it failed on its error stream. Wine hands a Unix program only our standard
// input and output, not the error stream, so the reason would miss the log that PatchISO.bat
// sends both streams to: here it goes to the output stream, as "2>&1" in the batch asks.
#include "Bridge.h"

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    return Main({"bspatch.exe",
                 "/bin/sh",
                 {"-c", "exec /usr/bin/bspatch \"$@\" 2>&1", "bspatch"},
                 AllPaths},
                argc, argv);
}
