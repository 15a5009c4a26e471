// The hybrid step of a real build: the isohybrid bridge beside the program makes the new image
// boot from a stick written raw, and its failure fails the build with its reason and leaves
// the file of the new name as it was.
#include "razoviv_build_test_support.h"

#include "common/Sha256.h"
#include "razoviv/build/HybridRules.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

std::string Bytes(const std::string& data, size_t at, size_t n) {
    return data.size() >= at + n ? data.substr(at, n) : std::string();
}

TEST(BuildHybrid, TheNewImageGetsAnMbrWithAPartitionOverItself) {
    BuildFixture f;
    ASSERT_TRUE(f.Ready());
    CopyFrom(BridgePath("isohybrid.exe"), f.program.Path() + "isohybrid.exe");
    const std::string image = f.scratch.path() + "new.iso";
    f.RunBuild(image);
    const std::string head = razoviv::BuildSuccessMessage(image, true) + "\r\nSHA-256: ";
    ASSERT_EQ(f.LastMessage().rfind(head, 0), 0u) << f.LastMessage();

    const std::string data = ReadBytes(image).value_or("");
    ASSERT_GT(data.size(), 64u * 1024);
    // The checksum is of the image as isohybrid left it, not as mkisofs wrote it.
    Sha256 hash;
    hash.Update(data);
    const std::string digest = hash.HexFinal();
    EXPECT_EQ(f.LastMessage().substr(head.size(), 64), digest);
    EXPECT_EQ(ReadBytes(image + ".sha256"), digest + "  new.iso\n");
    // Still an ISO image, now with an MBR: its signature, and one active partition from the
    // first sector on, as isohybrid lays it out.
    EXPECT_EQ(Bytes(data, 32769, 5), "CD001");
    EXPECT_EQ(Bytes(data, 510, 2), "\x55\xAA");
    const std::string entry = Bytes(data, 446, 16);
    ASSERT_EQ(entry.size(), 16u);
    EXPECT_EQ(static_cast<unsigned char>(entry[0]), 0x80u); // active
    EXPECT_NE(entry[4], '\0');                              // a partition type
    auto le32 = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(entry[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(entry[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(entry[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(entry[at + 3])) << 24;
    };
    EXPECT_EQ(le32(8), 0u);
    EXPECT_EQ(static_cast<std::uint64_t>(le32(12)) * 512, data.size());

    // The status of both tools is in the log, and the test boot as a stick is offered.
    const std::string log = ReadBytes(f.form->CreateIsoLogFile).value_or("");
    EXPECT_NE(log.find("Kelvra status: mkisofs.exe OK"), std::string::npos);
    EXPECT_NE(log.find("Kelvra status: isohybrid.exe OK"), std::string::npos);
    EXPECT_EQ(f.form->TestBoot.image, image);
    EXPECT_TRUE(f.form->TestBoot.ButtonTestBootStick.Enabled());
}

TEST(BuildHybrid, AnEfiBootImageOfTheSourceStaysBootableInTheNewImage) {
    BuildFixture f;
    ASSERT_TRUE(f.Ready());
    CopyFrom(BridgePath("isohybrid.exe"), f.program.Path() + "isohybrid.exe");
    PutFile(f.drive->Root() + "EFI\\BOOT\\BOOTX64.EFI", "EFI loader");
    PutFile(f.drive->Root() + "boot\\grub\\efi.img", std::string(64 * 1024, '\0'));
    const std::string image = f.scratch.path() + "efi.iso";
    f.RunBuild(image);
    ASSERT_EQ(f.LastMessage().rfind(razoviv::BuildSuccessMessage(image, true) + "\r\nSHA-256: ", 0),
              0u);

    // Two boot entries, the second the source's EFI image; for a stick, a GPT and an MBR
    // partition of the EFI type beside the one over the image.
    const std::string report =
        UnixOutput("xorriso -indev '" + UnixPathOf(image) + "' -report_el_torito plain", f.scratch);
    EXPECT_NE(report.find("El Torito img path :   2  /boot/grub/efi.img"), std::string::npos)
        << report;
    EXPECT_NE(report.find("UEFI"), std::string::npos) << report;
    const std::string data = ReadBytes(image).value_or("");
    EXPECT_EQ(Bytes(data, 512, 8), "EFI PART");
    EXPECT_EQ(Bytes(data, 446 + 16 + 4, 1), "\xEF");
    EXPECT_NE(ReadBytes(f.form->CreateIsoBatchFile)
                  .value_or("")
                  .find(" -eltorito-alt-boot -e "
                        "boot/grub/efi.img "
                        "-no-emul-boot "),
              std::string::npos);
}

TEST(BuildHybrid, AFailedIsohybridFailsTheBuildWithItsReasonAndKeepsTheOldFile) {
    BuildFixture f;
    ASSERT_TRUE(f.Ready());
    CopyFrom(BridgePath("isohybrid.exe"), f.program.Path() + "isohybrid.exe");
    // A boot loader without the hybrid signature, which isohybrid refuses (the workspace's
    // copy, which the build grafts).
    const std::string workLoader = f.form->WorkDir + "\\isolinux.bin";
    std::string loader = ReadBytes(workLoader).value_or("");
    ASSERT_GT(loader.size(), 0x44u);
    loader.replace(0x40, 4, std::string(4, '\0'));
    WriteBytes(workLoader, loader);
    const std::string image = f.scratch.path() + "new.iso";
    WriteBytes(image, "the user's old image");

    f.RunBuild(image); // "Overwrite this file?" answered Yes
    const std::string message = f.LastMessage();
    EXPECT_EQ(message.rfind("Couldn't create " + image + ".\n\risohybrid: ", 0), 0u) << message;
    EXPECT_NE(message.find("hybrid signature"), std::string::npos) << message;
    EXPECT_TRUE(ReadBytes(image) == std::string("the user's old image"));
    EXPECT_FALSE(FileExists(image + std::string(razoviv::kPartSuffix)));
    EXPECT_TRUE(f.form->TestBoot.image.empty());
    EXPECT_FALSE(f.form->TestBoot.ButtonTestBoot.Enabled());
}

} // namespace
