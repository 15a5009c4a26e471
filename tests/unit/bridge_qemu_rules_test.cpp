// The QEMU bridge: the image's Windows path inside QEMU's options becomes a Unix path.
#include "QemuRules.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using kelvra::bridge::MapQemuArguments;

namespace {

using Args = std::vector<std::string>;

std::string FakeUnix(const std::string& windows) {
    if (windows.rfind("D:\\", 0) != 0)
        throw std::runtime_error("cannot translate the path " + windows);
    std::string out = "/media/d/" + windows.substr(3);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

TEST(QemuBridge, TranslatesTheImageAndLeavesTheRest) {
    struct Case {
        Args in, out;
    } cases[] = {
        {{"-name", "Kelvra test boot: x.iso", "-m", "1024", "-boot", "d", "-drive",
          "media=cdrom,readonly=on,file=D:\\out\\My new.iso"},
         {"-name", "Kelvra test boot: x.iso", "-m", "1024", "-boot", "d", "-drive",
          "media=cdrom,readonly=on,file=/media/d/out/My new.iso"}},
        // Doubled commas belong to the path; the options after it stay.
        {{"-drive", "file=D:\\a,,b\\x,,y.iso,format=raw,snapshot=on", "-device",
          "usb-storage,drive=stick"},
         {"-drive", "file=/media/d/a,,b/x,,y.iso,format=raw,snapshot=on", "-device",
          "usb-storage,drive=stick"}},
        {{"-drive", "if=none,id=stick,format=raw,snapshot=on,file=D:\\x.iso"},
         {"-drive", "if=none,id=stick,format=raw,snapshot=on,file=/media/d/x.iso"}},
        {{"-cdrom", "D:\\x.iso", "-hda", "D:\\y.img"},
         {"-cdrom", "/media/d/x.iso", "-hda", "/media/d/y.img"}},
        // A -drive without a file, and an option at the end without its value.
        {{"-drive", "if=none,id=empty", "-drive"}, {"-drive", "if=none,id=empty", "-drive"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapQemuArguments(c.in, FakeUnix), c.out) << c.in[1];
    EXPECT_THROW(MapQemuArguments({"-drive", "file=\\\\server\\x.iso"}, FakeUnix),
                 std::runtime_error);
}

} // namespace
