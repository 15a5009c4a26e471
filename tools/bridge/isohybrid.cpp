// isohybrid.exe [-u] image: makes the new image boot from a USB stick written raw, through the
// distribution's isohybrid (Debian: syslinux-utils). Its reason for a failure goes to the
// output stream, which Wine passes on to the batch file's log (see bspatch.cpp).
#include "Bridge.h"

#include <stdexcept>

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    ArgumentMap map = [](const std::vector<std::string>& arguments) {
        std::vector<std::string> out;
        for (const std::string& a : arguments) {
            if (!a.empty() && a[0] == '-') {
                out.push_back(a);
                continue;
            }
            std::optional<std::string> unix = UnixPathOfArgument(a);
            if (!unix)
                throw std::runtime_error("cannot translate the path " + a);
            out.push_back(*unix);
        }
        return out;
    };
    return Main({"isohybrid.exe",
                 "/bin/sh",
                 {"-c",
                  "[ -x /usr/bin/isohybrid ] || { echo 'isohybrid.exe: /usr/bin/isohybrid is "
                  "missing: install the package syslinux-utils'; exit 127; }; "
                  "exec /usr/bin/isohybrid \"$@\" 2>&1",
                  "isohybrid"},
                 map},
                argc, argv);
}
