// qemu-system-x86_64.exe [options]: the wizard's test boot, through the distribution's QEMU.
// The image's path in the options is translated (QemuRules.h); the machine runs in QEMU's own
// window for as long as the user keeps it, and this bridge with it.
#include "Bridge.h"
#include "QemuRules.h"

#include <stdexcept>

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    const std::string qemu = "/usr/bin/qemu-system-x86_64";
    ArgumentMap map = [](const std::vector<std::string>& arguments) {
        return MapQemuArguments(arguments, [](const std::string& path) {
            std::optional<std::string> unix = UnixPathOfArgument(path);
            if (!unix)
                throw std::runtime_error("cannot translate the path " + path);
            return *unix;
        });
    };
    return Main({"qemu-system-x86_64.exe", "/bin/sh", {"-c", QemuShellCommand(qemu), "qemu"}, map},
                argc, argv);
}
