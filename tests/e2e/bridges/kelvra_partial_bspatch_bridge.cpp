// A bspatch.exe that starts its new file and never finishes it: its tool writes its Unix
// process id into the file named second (the new file, as bspatch's second argument) and
// sleeps. For testing that ending a run leaves no partial file and touches no input.
#include "Bridge.h"

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    return Main({"kelvra_partial_bspatch_bridge.exe",
                 "/bin/sh",
                 {"-c", "echo $$ >\"$2\"; exec /bin/sleep 600", "sh"},
                 AllPaths},
                argc, argv);
}
