// The patch program's naming rules, enabling rule, workspace and messages.
#include "common/PathText.h"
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
        {R"(C:\a.iso)", R"(C:\b.iso)", R"(C:\a-to-b.bsdiff)", true},
        {"a.iso", R"(D:\x\b.iso)", "a-to-b.bsdiff", true},
        // A new image without a folder would land wherever the batch runs.
        {R"(C:\a.iso)", "b.iso", R"(C:\a-to-b.bsdiff)", false},
        {R"(C:\a.iso)", "-5.0.6-to-5.0.7.iso", R"(C:\a-to-b.bsdiff)", false},
        {R"(C:\a.iso)", R"(C:\x\)", R"(C:\a-to-b.bsdiff)", false},
        {"", "b.iso", "a-to-b.bsdiff", false},
        {"a.iso", "", "a-to-b.bsdiff", false},
        {"a.iso", "b.iso", "", false},
        {"", "", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatchMayStart(c.oldImage, c.newImage, c.diffFile), c.enabled)
            << c.oldImage << "|" << c.newImage << "|" << c.diffFile;
}

// The result must never be one of the run's inputs: bspatch would overwrite what it reads.
TEST(PatchNaming, AResultThatIsTheOldImageOrTheDiffFileIsRecognised) {
    const char* oldImage = R"(C:\Images\vrel-5.0.6.iso)";
    const char* diffFile = R"(D:\Diffs\vrel-5.0.6-to-5.0.7.bsdiff)";
    struct Case {
        const char* newImage;
        ResultClash clash;
    } cases[] = {
        {R"(C:\Images\vrel-5.0.6.iso)", ResultClash::OldImage},
        {R"(c:\images\VREL-5.0.6.ISO)", ResultClash::OldImage},
        {R"(C:/Images/vrel-5.0.6.iso)", ResultClash::OldImage},
        {R"(d:\DIFFS\Vrel-5.0.6-To-5.0.7.BSDIFF)", ResultClash::DiffFile},
        {R"(C:\Images\vrel-5.0.7.iso)", ResultClash::None},
        {R"(C:\Images\vrel-5.0.6.iso.bak)", ResultClash::None},
        {R"(C:\Images\vrel-5.0.6.is)", ResultClash::None},
        {R"(E:\Images\vrel-5.0.6.iso)", ResultClash::None},
        {"", ResultClash::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultClashWith(oldImage, c.newImage, diffFile), c.clash) << c.newImage;
    // Nor may the name that bspatch writes first be an input.
    EXPECT_EQ(ResultClashWith(TemporaryResultName(R"(C:\I\a.iso)"), R"(C:\I\A.ISO)", diffFile),
              ResultClash::OldImage);
    EXPECT_EQ(ResultClashWith(oldImage, R"(D:\d)", TemporaryResultName(R"(D:\d)")),
              ResultClash::DiffFile);
    // The rule's own example of a diff that names the old image as its result.
    const std::string same = R"(C:\Images\vrel-5.0.6.iso)";
    EXPECT_EQ(ResultClashWith(same, NewImageName(same, R"(C:\D\vrel-5.0.6-to-5.0.6.bsdiff)"),
                              R"(C:\D\vrel-5.0.6-to-5.0.6.bsdiff)"),
              ResultClash::OldImage);
}

TEST(PatchNaming, LetterCaseIsIgnoredBeyondAscii) {
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"C:\\Gr\xc3\x96\xc3\x9f\xc3\xa9.iso", "c:\\gr\xc3\xb6\xc3\x9f\xc3\x89.ISO",
         true}, // Ö/ö, É/é
        {"C:\\\xd0\x9e\xd0\xb1\xd1\x80\xd0\xb0\xd0\xb7.iso",
         "C:\\\xd0\xbe\xd0\x91\xd0\xa0\xd0\x90\xd0\x97.iso", true}, // Cyrillic
        {"C:\\\xc5\x81\xc3\xb3"
         "d\xc5\xba.iso",
         "C:\\\xc5\x82\xc3\x93"
         "D\xc5\xb9.iso",
         true},                                         // Ł/ł, Ź/ź
        {"C:\\\xce\x91.iso", "C:\\\xce\xb1.iso", true}, // Greek
        {"C:\\a\xc3\xb6.iso", "C:\\ao.iso", false},
        {"C:\\a.iso", "C:\\a.iso ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SamePath(c.a, c.b), c.same) << c.a << " | " << c.b;
}

// The order in which the user picks the files does not matter: every change of the old image
// or of the diff file checks the diff file against the old image and derives the name again,
// unless the user chose the result with its browse button.
TEST(PatchNaming, OrderOfChoices) {
    const std::string old6 = R"(C:\Images\vrel-5.0.6.iso)";
    const std::string other6 = R"(E:\Other\vrel-5.0.6.iso)";
    const std::string old5 = R"(C:\Images\vrel-5.0.5.iso)";
    const std::string diff = R"(D:\Diffs\vrel-5.0.6-to-5.0.7.bsdiff)";
    const std::string chosen = R"(F:\Mine\my.iso)";
    struct Step {
        const char* what;
        PatchChoices before; // the fields after the change
        ChoiceOutcome out;
    };
    const auto derived = [](const std::string& name) {
        ChoiceOutcome o;
        o.newImage = name;
        return o;
    };
    const auto refused = [](const std::string& old, std::optional<std::string> newImage) {
        ChoiceOutcome o;
        o.refusal = RefusalMessage(old);
        o.clearDiff = true;
        o.newImage = std::move(newImage);
        return o;
    };
    const Step steps[] = {
        // Diff first: a name without folder, which never enables "Patch" ...
        {"diff first", {"", diff, "", false}, derived("-5.0.6-to-5.0.7.iso")},
        // ... then the old image: checked, and the name gets its folder.
        {"then old",
         {old6, diff, "-5.0.6-to-5.0.7.iso", false},
         derived(R"(C:\Images\vrel-5.0.7.iso)")},
        {"old then diff", {old6, diff, "", false}, derived(R"(C:\Images\vrel-5.0.7.iso)")},
        // Another old image that fits: the derived name follows it.
        {"another old that fits",
         {other6, diff, R"(C:\Images\vrel-5.0.7.iso)", false},
         derived(R"(E:\Other\vrel-5.0.7.iso)")},
        // One that does not: refused, the diff emptied, and its derived name with it.
        {"another old that does not fit",
         {old5, diff, R"(C:\Images\vrel-5.0.7.iso)", false},
         refused(old5, "")},
        {"a diff that does not fit", {old5, diff, "", false}, refused(old5, std::nullopt)},
        // A result chosen by its browse button stays as the user chose it.
        {"chosen result, new old image", {other6, diff, chosen, true}, ChoiceOutcome{}},
        {"chosen result, old that does not fit",
         {old5, diff, chosen, true},
         refused(old5, std::nullopt)},
        {"chosen result, no old yet", {"", diff, chosen, true}, ChoiceOutcome{}},
        // Nothing to check without a diff file.
        {"old without diff", {old6, "", "", false}, ChoiceOutcome{}},
        {"old without diff, name set", {old6, "", R"(C:\x.iso)", false}, ChoiceOutcome{}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ChoiceOutcome out = AfterChoiceChanged(s.before);
        EXPECT_EQ(out.refusal, s.out.refusal);
        EXPECT_EQ(out.clearDiff, s.out.clearDiff);
        EXPECT_EQ(out.newImage, s.out.newImage);
    }
}

TEST(PatchNaming, BspatchWritesBesideTheNewImage) {
    EXPECT_EQ(kelvra::FolderOf(TemporaryResultName(R"(C:\Images\vrel-5.0.7.iso)")), "C:\\Images\\");
    EXPECT_NE(TemporaryResultName(R"(C:\Images\vrel-5.0.7.iso)"), R"(C:\Images\vrel-5.0.7.iso)");
    // A taken name gives way to a numbered one; each number names another file.
    const std::string image = R"(C:\Images\vrel-5.0.7.iso)";
    EXPECT_EQ(TemporaryResultName(image, 1), image + ".kelvra-part");
    EXPECT_EQ(TemporaryResultName(image, 2), image + ".kelvra-part2");
    EXPECT_EQ(TemporaryResultName(image, kTemporaryResultNumbers), image + ".kelvra-part99");
}

TEST(PatchNaming, Messages) {
    EXPECT_EQ(RefusalMessage(R"(C:\Images\VREL-5.0.6.iso)"),
              R"(This patch file doesn't seems to be for C:\Images\VREL-5.0.6.iso)");
    EXPECT_EQ(SuccessMessage(R"(C:\Images\vrel-5.0.6.iso)"),
              R"(File C:\Images\vrel-5.0.6.iso successfully patched!)");
    EXPECT_EQ(FailureMessage(R"(C:\Images\vrel-5.0.7.iso)", ""),
              "The new image C:\\Images\\vrel-5.0.7.iso was not created.\r\n"
              "Please check the old image and the diff file.");
    // The reason first, the hint after it.
    EXPECT_EQ(FailureMessage(R"(C:\Images\vrel-5.0.7.iso)", "bspatch: Corrupt patch"),
              "The new image C:\\Images\\vrel-5.0.7.iso was not created.\r\n"
              "bspatch: Corrupt patch\r\n"
              "Please check the old image and the diff file.");
    EXPECT_EQ(ResultClashMessage(ResultClash::OldImage, R"(C:\I\a.iso)"),
              "The result C:\\I\\a.iso is the old image itself.\r\n"
              "Please choose another name for the result; the old image is needed to patch.");
    EXPECT_EQ(ResultClashMessage(ResultClash::DiffFile, R"(C:\I\a.iso)"),
              "The result C:\\I\\a.iso is the diff file itself.\r\n"
              "Please choose another name for the result; the diff file is needed to patch.");
    EXPECT_EQ(ReplaceQuestion(R"(C:\I\a.iso)"),
              "The file C:\\I\\a.iso already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(kWindowCaption, "Kelvra Patch by the Kelvra team version 1.01");
}

} // namespace
