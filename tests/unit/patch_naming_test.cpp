// The patch program's naming rules, enabling rule, workspace and messages.
#include "patch/PatchNaming.h"

#include <gtest/gtest.h>

using namespace kelvra::patch;

namespace {

struct NamingCase {
    const char* oldImage;
    const char* diffFile;
    bool fits;
    const char* newImage; // when it fits
};

const NamingCase kNamingCases[] = {
    // The rule's own example: the version after the four-character separator.
    {R"(C:\Images\vrel-5.0.6.iso)", R"(D:\Diffs\vrel-5.0.6-to-5.0.7.bsdiff)", true,
     R"(C:\Images\vrel-5.0.7.iso)"},
    // Letter case counts.
    {R"(C:\Images\VREL-5.0.6.iso)", R"(C:\Images\vrel-5.0.6-to-5.0.7.bsdiff)", false, ""},
    {R"(C:\Images\vrel-5.0.6.iso)", R"(C:\Images\vrel-5.0.5-to-5.0.6.bsdiff)", false, ""},
    // No old image yet: everything fits, and the name has no folder.
    {"", R"(C:\Diffs\vrel-5.0.6-to-5.0.7.bsdiff)", true, "-5.0.6-to-5.0.7.iso"},
    // A base name of five characters or fewer leaves nothing of itself.
    {R"(C:\a.iso)", R"(C:\a-to-b.bsdiff)", true, R"(C:\b.iso)"},
    {R"(C:\12345.iso)", R"(C:\12345-to-67890.bsdiff)", true, R"(C:\67890.iso)"},
    // A diff name no longer than the old one plus the separator leaves only the prefix.
    {R"(C:\Images\vrel-5.0.6.iso)", R"(C:\Images\vrel-5.0.6.bsdiff)", true,
     R"(C:\Images\vrel-.iso)"},
    // Dots in folders do not count; the extension is from the file name's last dot.
    {R"(C:\v1.2\vrel-5.0.6.iso)", R"(C:\d.x\vrel-5.0.6-to-5.0.7.final.bsdiff)", true,
     R"(C:\v1.2\vrel-5.0.7.final.iso)"},
    // A drive-relative name: the folder ends at the colon.
    {R"(E:vrel-5.0.6.iso)", R"(E:vrel-5.0.6-to-5.0.7.bsdiff)", true, R"(E:vrel-5.0.7.iso)"},
    // Characters, not bytes, are counted.
    {"C:\\Bilder\\gr\xc3\xb6\xc3\x9f"
     "e-1.0.0.iso",
     "C:\\Bilder\\gr\xc3\xb6\xc3\x9f"
     "e-1.0.0-to-1.0.1.bsdiff",
     true,
     "C:\\Bilder\\gr\xc3\xb6\xc3\x9f"
     "e-1.0.1.iso"},
};

TEST(PatchNaming, DiffFileCheckAndNewImageName) {
    for (const NamingCase& c : kNamingCases) {
        SCOPED_TRACE(std::string(c.oldImage) + " + " + c.diffFile);
        EXPECT_EQ(DiffFitsImage(c.oldImage, c.diffFile), c.fits);
        if (c.fits) {
            EXPECT_EQ(NewImageName(c.oldImage, c.diffFile), c.newImage);
        }
    }
}

TEST(PatchNaming, BaseNameDropsFolderAndLastExtension) {
    EXPECT_EQ(BaseNameOf(R"(C:\Images\vrel-5.0.6.iso)"), "vrel-5.0.6");
    EXPECT_EQ(BaseNameOf(R"(C:\Images\archive.tar.bsdiff)"), "archive.tar");
    EXPECT_EQ(BaseNameOf(R"(C:\Images.d\noext)"), "noext");
    EXPECT_EQ(BaseNameOf(R"(C:\Images\.bsdiff)"), "");
    EXPECT_EQ(BaseNameOf(""), "");
}

TEST(PatchNaming, PatchNeedsAllThreeNames) {
    struct Case {
        const char *oldImage, *newImage, *diffFile;
        bool enabled;
    } cases[] = {
        {"a.iso", "b.iso", "a-to-b.bsdiff", true},
        {"", "b.iso", "a-to-b.bsdiff", false},
        {"a.iso", "", "a-to-b.bsdiff", false},
        {"a.iso", "b.iso", "", false},
        {"", "", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatchMayStart(c.oldImage, c.newImage, c.diffFile), c.enabled)
            << c.oldImage << "|" << c.newImage << "|" << c.diffFile;
}

TEST(PatchNaming, WorkspaceOnTheTemporaryFoldersDrive) {
    using Env = std::optional<std::string>;
    struct Case {
        Env tmp, temp;
        const char* expected;
    } cases[] = {
        {Env("C:\\Tmp"), Env("D:\\Users\\me\\Temp"), "D:\\Users\\me\\Temp"},
        {std::nullopt, Env("D:\\Temp"), "E:\\Work"},
        {Env("C:\\Tmp"), std::nullopt, "E:\\Work"},
        {Env(""), Env("D:\\Temp"), "E:\\Work"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TemporaryFolderFrom(c.tmp, c.temp, "E:\\Work"), c.expected);
    EXPECT_EQ(WorkDirFor("D:\\Users\\me\\Temp"), "D:\\KelvraTemp\\");
    EXPECT_EQ(WorkDirFor("C:\\"), "C:\\KelvraTemp\\");
}

TEST(PatchNaming, Messages) {
    EXPECT_EQ(RefusalMessage(R"(C:\Images\VREL-5.0.6.iso)"),
              R"(This patch file doesn't seems to be for C:\Images\VREL-5.0.6.iso)");
    EXPECT_EQ(SuccessMessage(R"(C:\Images\vrel-5.0.6.iso)"),
              R"(File C:\Images\vrel-5.0.6.iso successfully patched!)");
    EXPECT_EQ(FailureMessage(R"(C:\Images\vrel-5.0.7.iso)"),
              "The new image C:\\Images\\vrel-5.0.7.iso was not created.\r\n"
              "Please check the old image and the diff file.");
    EXPECT_EQ(kWindowCaption, "Kelvra Patch by the Kelvra team version 1.01");
}

} // namespace
