// A bridge for testing the bridge mechanism: prints the Unix arguments it was given, one per
// line, and exits with their number.
#include "Bridge.h"

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    return Main({"kelvra_args_bridge.exe",
                 "/bin/sh",
                 {"-c", "printf '[%s]\\n' \"$@\"; exit $#", "sh"},
                 AllPaths},
                argc, argv);
}
