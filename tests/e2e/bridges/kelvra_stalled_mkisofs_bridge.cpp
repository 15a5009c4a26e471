// A Mkisofs.exe whose tool starts the image and never finishes it: the Unix side writes 4 kB
// into the file named after -o and sleeps. For testing what ending a build leaves behind.
#include "Bridge.h"

int wmain(int argc, wchar_t** argv) {
    using namespace kelvra::bridge;
    ArgumentMap onlyTheImage = [](const std::vector<std::string>& arguments) {
        std::vector<std::string> mapped;
        for (size_t i = 0; i + 1 < arguments.size(); ++i)
            if (arguments[i] == "-o")
                mapped.push_back(UnixPathOfArgument(arguments[i + 1]).value_or(arguments[i + 1]));
        return mapped;
    };
    return Main({"Mkisofs.exe",
                 "/bin/sh",
                 {"-c", "head -c 4096 /dev/zero >\"$1\"; exec /bin/sleep 600", "sh"},
                 onlyTheImage},
                argc, argv);
}
