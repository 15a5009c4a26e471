// The boot line preview: the append line that the rewrite of isolinux.cfg writes, with the
// passwords masked and nothing else changed.
#include "razoviv/customise/BootLinePreviewRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvra::razoviv;

namespace {

// Two labels with an append line each; the tests expect the preview to hold only the last one
// rewritten, while appendLines counts both.
const std::vector<std::string> kSample = {
    "default vrel",
    "label vrel",
    "kernel boot/vmlinuz",
    "append initrd=boot/initrd.gz rw copy2ram gui autoexec=xconf;startx quiet",
    "label nogui",
    "append initrd=boot/initrd.gz rw nodma",
};

// Sets every plain option, xoGuiFast and the custom text; the flag only picks between the ask
// words and the typed passwords, since both texts are filled in either way.
BootChoices Every(bool passwords) {
    BootChoices c;
    c.xorg = xoGuiFast;
    for (std::size_t i = 0; i < kPlainOptionCount; ++i)
        c.plain.SetAt(i, true);
    c.webconfigAsk = !passwords;
    c.rootAsk = !passwords;
    c.webconfigPassword = passwords;
    c.rootPassword = passwords;
    // Ten characters, so the expected line shows webconfig= followed by ten asterisks.
    c.webconfigPasswordText = "Secret1234";
    // The expected mask is passwd=**** with four asterisks, so masking counts UTF-8 characters,
    // not the six bytes.
    c.rootPasswordText = "t\xC3\xB6\xC3\xB6r"; // "töör": four characters, six bytes
    c.custom = "lang=de";
    return c;
}

TEST(BootLinePreview, IsTheRewrittenLastAppendLineWithThePasswordsMasked) {
    struct Case {
        const char* what;
        BootChoices choices;
        const char* line;
    };
    // With nothing chosen, everything after " rw" in the sample (copy2ram gui autoexec quiet) is
    // gone, and each option written keeps a trailing space.
    const Case cases[] = {
        {"nothing chosen", BootChoices{}, "append initrd=boot/initrd.gz rw "},
        {"every option, both asks", Every(false),
         "append initrd=boot/initrd.gz rw copy2ram guifast autoexec=xconf;flux noagp nodma "
         "nohotplug nopcmcia nocd nohd nosound webconfig=ask passwd=ask floppy debug noguest "
         "lang=de "},
        {"every option, both passwords", Every(true),
         "append initrd=boot/initrd.gz rw copy2ram guifast autoexec=xconf;flux noagp nodma "
         "nohotplug nopcmcia nocd nohd nosound webconfig=********** passwd=**** floppy debug "
         "noguest lang=de "},
    };
    for (const Case& c : cases) {
        const BootLinePreview p = PreviewBootLine(kSample, c.choices);
        EXPECT_EQ(p.line, c.line) << c.what;
        // Two because kSample has two append lines, even though only the last one's rewrite is
        // shown.
        EXPECT_EQ(p.appendLines, 2) << c.what;
        // The preview is the file's line, masked: the same rewrite made both.
        const std::vector<std::string> written =
            RewriteBootConfig(kSample, BuildBootOptionsText(c.choices));
        // Ties the preview to the real output: masking the rewrite's last line must give exactly
        // the preview.
        EXPECT_EQ(MaskPasswords(written.back()), p.line) << c.what;
    }
}

TEST(BootLinePreview, MasksEveryPasswordWordWhereverItStands) {
    struct Case {
        const char* line;
        const char* masked;
    };
    // The word "ask" stays as it is, an empty value stays empty, the keyword matches in any letter
    // case, and runs of spaces are left untouched.
    const Case cases[] = {
        {"append x rw webconfig=ask passwd=ask ", "append x rw webconfig=ask passwd=ask "},
        {"append x rw webconfig=Secret1234 ", "append x rw webconfig=********** "},
        // Typed into the custom field, in another letter case, or before " rw".
        {"append PASSWD=toor x rw quiet Webconfig=abcdefghij",
         "append PASSWD=**** x rw quiet Webconfig=**********"},
        {"append x rw passwd= webconfig=askme", "append x rw passwd= webconfig=*****"},
        {"append x rw  nodma  quiet", "append x rw  nodma  quiet"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskPasswords(c.line), c.masked) << c.line;
}

TEST(BootLinePreview, TheNoteSaysWhatTheLineStandsFor) {
    BootChoices nothing;
    // kSample's two append lines become the count in the note.
    EXPECT_EQ(BootLineNote(PreviewBootLine(kSample, nothing), true),
              "The image's isolinux.cfg has 2 boot entries: every entry gets these options.");
    const std::vector<std::string> one = {"label a", "append x rw"};
    // With a single append line the note is empty.
    EXPECT_EQ(BootLineNote(PreviewBootLine(one, nothing), true), "");
    // An upper-case APPEND is no append line to the rewrite either.
    const std::vector<std::string> none = {"label a", "APPEND x rw"};
    const BootLinePreview empty = PreviewBootLine(none, nothing);
    EXPECT_EQ(empty.line, "");
    EXPECT_EQ(BootLineNote(empty, true),
              "The image's isolinux.cfg has no append line: these options are written nowhere.");
    // An empty file with false as the second argument gives no note, unlike the upper-case case
    // above with true.
    EXPECT_EQ(BootLineNote(PreviewBootLine({}, nothing), false), "");
}

} // namespace
