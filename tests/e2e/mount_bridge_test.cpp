// The FileDisk bridge on its own: the unpacking way for machines without FUSE, with its cache
// keyed by the image's path, size and time, and its refusal to take over a drive it did not
// make.
#include "Automation.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>

using namespace kelvra::e2e;

namespace {

const std::string kFileDisk = DosPath(KELVRA_BUILD_DIR "/tools/bridge/FileDisk.exe");
const std::string kSampleScript = KELVRA_SOURCE_DIR "/scripts/make-sample-image.sh";

bool DriveInUse(char letter) {
    return (GetLogicalDrives() >> (letter - 'A')) & 1;
}

char FreeLetter() {
    for (char l = 'S'; l <= 'Y'; ++l)
        if (!DriveInUse(l))
            return l;
    return '\0';
}

std::optional<DWORD> FileDisk(const std::string& arguments,
                              const std::map<std::string, std::string>& environment = {}) {
    Program p = Program::Start(kFileDisk, arguments, environment);
    if (!p || !p.WaitForExit(120000))
        return std::nullopt;
    return p.ExitCode();
}

// Unpacked images in the cache (work in progress has a name that starts with a dot).
int CacheEntries(const std::string& cache) {
    std::optional<int> n = RunUnix(
        "/bin/sh",
        {"-c", "ls -lA \"$1/kelvra/unpacked\" >&2; exit $(ls \"$1/kelvra/unpacked\" | wc -l)", "sh",
         UnixPath(cache)});
    return n.value_or(-1);
}

TEST(FileDiskBridge, WithoutFuseTheImageIsUnpackedOnceIntoACacheKeyedByPathSizeAndTime) {
    ScratchFolder folder("kelvra-e2e-filedisk");
    const std::string image = folder.Sub("images & 100%") + "vrel \xc3\xa9.iso";
    ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(image), "4"}), 0);
    const std::string cache = folder.Sub("cache");
    const std::map<std::string, std::string> noFuse = {{"KELVRA_NO_FUSE", "1"},
                                                       {"XDG_CACHE_HOME", UnixPath(cache)}};
    const char drive = FreeLetter();
    ASSERT_NE(drive, '\0');
    const std::string letter = std::string(1, drive) + ":";
    const std::string mount = "/mount \"" + image + "\" /cd " + letter;

    ASSERT_EQ(FileDisk(mount, noFuse), 0u);
    EXPECT_EQ(GetDriveTypeW(kelvra::Widen(letter + "\\").c_str()), static_cast<UINT>(DRIVE_CDROM));
    EXPECT_TRUE(FileExists(letter + "\\base\\bin.img"));
    EXPECT_TRUE(FileExists(letter + "\\modules\\games.img"));
    EXPECT_EQ(CacheEntries(cache), 1);
    ASSERT_EQ(FileDisk("/umount " + letter), 0u);
    EXPECT_FALSE(DriveInUse(drive));

    // The same image again: the cache serves it.
    ASSERT_EQ(FileDisk(mount, noFuse), 0u);
    EXPECT_TRUE(FileExists(letter + "\\base\\bin.img"));
    EXPECT_EQ(CacheEntries(cache), 1);

    // A changed image (a new time) is unpacked anew.
    ASSERT_EQ(RunUnix("/usr/bin/touch", {"-d", "2001-02-03", UnixPath(image)}), 0);
    ASSERT_EQ(FileDisk("/umount " + letter), 0u);
    ASSERT_EQ(FileDisk(mount, noFuse), 0u);
    EXPECT_TRUE(FileExists(letter + "\\isolinux.cfg"));
    EXPECT_EQ(CacheEntries(cache), 2);

    ASSERT_EQ(FileDisk("/umount"), 0u);
    EXPECT_FALSE(DriveInUse(drive));
}

TEST(FileDiskBridge, NeverTakesOverADriveItDidNotMakeAndReportsWhatFails) {
    ScratchFolder folder("kelvra-e2e-filedisk");
    const std::string image = folder.Path() + "vrel.iso";
    ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(image), "5"}), 0);

    EXPECT_EQ(FileDisk("/mount \"" + image + "\" /cd C:"), 1u);
    EXPECT_EQ(FileDisk("/umount C:"), 0u) << "nothing of ours there: nothing to do";
    EXPECT_TRUE(FileExists("C:\\windows\\system32\\kernel32.dll")) << "C: is untouched";

    const char drive = FreeLetter();
    ASSERT_NE(drive, '\0');
    const std::string letter = std::string(1, drive) + ":";
    EXPECT_EQ(FileDisk("/mount \"" + folder.Path() + "missing.iso\" /cd " + letter), 1u);
    EXPECT_FALSE(DriveInUse(drive));
    WriteBytes(folder.Path() + "not-an-image.iso", "just text");
    EXPECT_EQ(FileDisk("/mount \"" + folder.Path() + "not-an-image.iso\" /cd " + letter), 1u);
    EXPECT_FALSE(DriveInUse(drive));
    EXPECT_EQ(FileDisk("/mount"), 2u) << "usage";
}

// Two wizards that chose the same letter: the second mount there must not replace the first
// one's image, although this bridge made that drive too.
TEST(FileDiskBridge, NeverMountsOverADriveItMadeItself) {
    ScratchFolder folder("kelvra-e2e-filedisk");
    const std::string first = folder.Path() + "first.iso", second = folder.Path() + "second.iso";
    ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(first), "5"}), 0);
    ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(second), "4"}), 0);
    const char drive = FreeLetter();
    ASSERT_NE(drive, '\0');
    const std::string letter = std::string(1, drive) + ":";

    ASSERT_EQ(FileDisk("/mount \"" + first + "\" /cd " + letter), 0u);
    EXPECT_EQ(FileDisk("/mount \"" + second + "\" /cd " + letter), 1u);
    EXPECT_TRUE(FileExists(letter + "\\base\\bin.mo")) << "the first image stays";
    EXPECT_FALSE(FileExists(letter + "\\base\\bin.img"));
    ASSERT_EQ(FileDisk("/umount " + letter), 0u);
    EXPECT_FALSE(DriveInUse(drive));
}

// With the temporary folder on a network path (which has no Unix name under Wine) the
// bridges keep their run files in the programs' workspace, and the tools run.
TEST(FileDiskBridge, ATemporaryFolderOnTheNetworkDoesNotStopTheTools) {
    ScratchFolder folder("kelvra-e2e-filedisk");
    const std::string image = folder.Path() + "vrel.iso";
    ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(image), "5"}), 0);
    const char drive = FreeLetter();
    ASSERT_NE(drive, '\0');
    const std::string letter = std::string(1, drive) + ":";
    const std::map<std::string, std::string> network = {{"TMP", "\\\\kelvra-nowhere\\share\\tmp"},
                                                        {"TEMP", "\\\\kelvra-nowhere\\share\\tmp"}};

    ASSERT_EQ(FileDisk("/mount \"" + image + "\" /cd " + letter, network), 0u);
    EXPECT_TRUE(FileExists(letter + "\\base\\bin.mo"));
    ASSERT_EQ(FileDisk("/umount " + letter, network), 0u);
    EXPECT_FALSE(DriveInUse(drive));
}

} // namespace
