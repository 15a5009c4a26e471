// A bridge whose tool runs until it is stopped: writes its Unix process id to the file given
// as the argument, then sleeps. For testing that a bridge ended by name takes its tool along.
#include "Bridge.h"

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    return Main({"kelvra_sleep_bridge.exe",
                 "/bin/sh",
                 {"-c", "echo $$ >\"$1\"; exec /bin/sleep 600", "sh"},
                 AllPaths},
                argc, argv);
}
