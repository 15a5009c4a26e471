// The boot options: preset from an append line, the option string, the CD rewrite of
// isolinux.cfg and the stick's syslinux.cfg.
#include "razoviv/customise/BootConfigRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kelvra::razoviv;

namespace {

using Lines = std::vector<std::string>;

// The check boxes of a preset as their captions, in page order, for readable comparisons.
std::string CheckedBoxes(const BootPreset& p) {
    // The captions of the checked boxes are joined with single blanks in the order of the add
    // calls below, so the expected strings in the rows must follow that order, and "" means no box
    // is checked.
    std::string s;
    auto add = [&s](bool on, const char* name) {
        // Only the first caption goes in without a leading blank.
        if (on)
            s += s.empty() ? name : std::string(" ") + name;
    };
    // Has takes a plain option's word and throws out_of_range for any other word, as the options
    // test below expects, so each word here must be one of the plain options.
    add(p.plain.Has("nohotplug"), "nohotplug");
    add(p.plain.Has("nodma"), "nodma");
    add(p.plain.Has("noagp"), "noagp");
    add(p.plain.Has("nopcmcia"), "nopcmcia");
    add(p.plain.Has("nocd"), "nocd");
    add(p.plain.Has("nohd"), "nohd");
    add(p.plain.Has("nosound"), "nosound");
    add(p.plain.Has("copy2ram"), "copy2ram");
    add(p.plain.Has("floppy"), "floppy");
    add(p.plain.Has("debug"), "debug");
    add(p.plain.Has("noguest"), "noguest");
    // The two ask flags are members of the preset of their own, not words of plain, so they are
    // read directly and come last.
    add(p.webconfigAsk, "webconfig-ask");
    add(p.rootAsk, "passwd-ask");
    return s;
}

// The two password values are nullopt when their option is absent and "" when it ends the line.
struct PresetCase {
    const char* what;
    const char* line;
    int xorg;
    const char* checked;
    std::optional<std::string> webconfigValue, rootValue;
    const char* custom;
};

// These rows pin several rules. guifast beats gui, which it contains, and its autoexec alone also
// selects it. An option word that ends the line without a trailing blank is not checked, yet still
// leaves the custom text. A password runs to the next space, tabs included. The custom text is
// only what follows " rw" in exact case. For example, deleting nodma and noagp from "vga=791 nodma
// noagp lang=de" keeps the blanks around them, four in a row.
const PresetCase kPresetCases[] = {
    {"the worked example: \"gui\" is not in the line",
     "append initrd=boot/initrd.gz rw copy2ram quiet", xoNoGui, "copy2ram", std::nullopt,
     std::nullopt, "quiet"},
    {"gui by its word", "append initrd=boot/initrd.gz rw copy2ram gui autoexec=xconf;startx quiet",
     xoGui, "copy2ram", std::nullopt, std::nullopt, "quiet"},
    {"gui by its autoexec alone", "append x rw autoexec=xconf;startx", xoGui, "", std::nullopt,
     std::nullopt, ""},
    {"guisafe", "append x rw guisafe autoexec=startx ", xoGuiSafe, "", std::nullopt, std::nullopt,
     ""},
    {"guifast wins over gui, which it contains", "append x rw guifast autoexec=xconf;flux",
     xoGuiFast, "", std::nullopt, std::nullopt, ""},
    {"guifast by its autoexec, with gui also present", "append x rw gui autoexec=xconf;flux ",
     xoGuiFast, "", std::nullopt, std::nullopt, ""},
    {"every box",
     "append x rw nohotplug nodma noagp nopcmcia nocd nohd nosound floppy debug noguest ", xoNoGui,
     "nohotplug nodma noagp nopcmcia nocd nohd nosound floppy debug noguest", std::nullopt,
     std::nullopt, ""},
    {"nodma at the end of the line: unchecked, and gone from the custom text",
     "append x rw quiet nodma", xoNoGui, "", std::nullopt, std::nullopt, "quiet"},
    {"nosound is a box, not custom text", "append x rw nosound quiet", xoNoGui, "nosound",
     std::nullopt, std::nullopt, "quiet"},
    {"webconfig password followed by a blank", "append x rw webconfig=Secret1234 quiet", xoNoGui,
     "", "Secret1234", std::nullopt, "quiet"},
    {"webconfig password at the very end: an empty value, and the password leaves the field",
     "append x rw quiet webconfig=Secret1234", xoNoGui, "", "", std::nullopt, "quiet"},
    {"root password followed by a blank", "append x rw passwd=toor debug ", xoNoGui, "debug",
     std::nullopt, "toor", ""},
    {"both asked at boot", "append x rw webconfig=ask passwd=ask ", xoNoGui,
     "webconfig-ask passwd-ask", "ask", "ask", ""},
    {"ask at the very end: no box, an empty value", "append x rw passwd=ask", xoNoGui, "",
     std::nullopt, "", ""},
    {"the first webconfig= counts; no password option stays custom",
     "append x rw webconfig=first0000 webconfig=second000 ", xoNoGui, "", "first0000", std::nullopt,
     ""},
    // A password is never searched for as text: cutting it out of the words around it would
    // build another password, or leave parts of it.
    {"a word around the password stays whole",
     "append x rw webconfig=abcdefghij ababcdefghijcdefghij quiet", xoNoGui, "", "abcdefghij",
     std::nullopt, "ababcdefghijcdefghij quiet"},
    {"another option that holds the password stays whole",
     "append x rw passwd=de lang=DE_at quiet ", xoNoGui, "", std::nullopt, "de",
     "lang=DE_at quiet"},
    // (The boxes test the whole line, as ever: "gui" is in it.)
    {"a password that holds option words leaves no part behind",
     "append x rw passwd=guinodma1 quiet", xoGui, "", std::nullopt, "guinodma1", "quiet"},
    {"a password option in other letter case is no box, and no custom text either",
     "append x rw WebConfig=Secret1234 Passwd=x quiet", xoNoGui, "", std::nullopt, std::nullopt,
     "quiet"},
    {"a password word runs to the next blank, a tab included",
     "append x rw vga=1\tpasswd=to\tor lang=de", xoNoGui, "", std::nullopt, "to\tor", "lang=de"},
    {"option words leave the custom text in any letter case; the boxes want exact case",
     "append x rw NoDma Quiet Copy2Ram ", xoNoGui, "", std::nullopt, std::nullopt, "Quiet"},
    {"blanks left inside by the deletions stay", "append x rw vga=791 nodma  noagp lang=de",
     xoNoGui, "nodma noagp", std::nullopt, std::nullopt, "vga=791    lang=de"},
    {"no \" rw\": the kernel parameters are no custom text", "append initrd=boot/initrd.gz quiet",
     xoNoGui, "", std::nullopt, std::nullopt, ""},
    {"\" rw\" is searched in exact case for the custom text", "append x RW quiet", xoNoGui, "",
     std::nullopt, std::nullopt, ""},
};

// The custom text is not a member of the preset; it comes from its own call on the same line, so
// both must be given the line.
TEST(BootPreset, ControlsAndCustomTextFromAppendLine) {
    for (const PresetCase& c : kPresetCases) {
        SCOPED_TRACE(c.what);
        BootPreset p = PresetFromAppendLine(c.line);
        EXPECT_EQ(p.xorg, c.xorg);
        EXPECT_EQ(CheckedBoxes(p), c.checked);
        EXPECT_EQ(p.webconfigValue, c.webconfigValue);
        EXPECT_EQ(p.rootValue, c.rootValue);
        EXPECT_EQ(CustomTextFromAppendLine(c.line), c.custom);
    }
}

// Both CRLF and lone LF end a line, and blank lines between others are kept. A single empty piece
// after a final line end is dropped, so "a\r\n" gives one line and "" none. LastAppendLine wants
// "append" in lower case and returns "" when no line qualifies.
TEST(BootPreset, TheLastAppendLineOfTheFileCountsWhateverItsLineEnds) {
    const std::string text = "default vrel\r\nlabel vrel\r\nappend initrd=a rw gui\r\n"
                             "label nogui\nappend initrd=b rw nodma \r\n\r\ntimeout 50";
    Lines lines = SplitConfigLines(text);
    EXPECT_EQ(lines, (Lines{"default vrel", "label vrel", "append initrd=a rw gui", "label nogui",
                            "append initrd=b rw nodma ", "", "timeout 50"}));
    EXPECT_EQ(LastAppendLine(lines), "append initrd=b rw nodma ");
    EXPECT_EQ(LastAppendLine({"APPEND x rw gui", "kernel vmlinuz"}), "");
    EXPECT_TRUE(SplitConfigLines("").empty());
    EXPECT_EQ(SplitConfigLines("a\r\n"), Lines{"a"});
}

// The table and IndexOf must agree both ways: each word finds its own position, so no word is
// listed twice. Any word outside the table throws out_of_range from both Set and Has, even "gui",
// which the preset reads from the line.
TEST(BootOptions, EveryPlainOptionHasOneWordAndAnUnknownWordIsAMistake) {
    for (std::size_t i = 0; i < kPlainOptionCount; ++i)
        EXPECT_EQ(PlainOptions::IndexOf(kPlainOptions[i].word), i) << kPlainOptions[i].word;
    PlainOptions options;
    EXPECT_THROW(options.Set("nogui", true), std::out_of_range);
    EXPECT_THROW((void)options.Has("gui"), std::out_of_range);
}

// The expected string fixes the boot loader's order rather than the page's: copy2ram, the xorg
// words with their autoexec, the hardware words, the two password options, then floppy, debug and
// noguest. Every word ends in one blank.
TEST(BootOptions, StringInTheBootLoadersOrder) {
    BootChoices all;
    all.xorg = xoGuiFast;
    all.webconfigAsk = all.rootAsk = true;
    for (const char* word : {"copy2ram", "noagp", "nodma", "nohotplug", "nopcmcia", "nocd", "nohd",
                             "nosound", "floppy", "debug", "noguest"})
        all.plain.Set(word, true);
    EXPECT_EQ(BuildBootOptionsText(all),
              "copy2ram guifast autoexec=xconf;flux noagp nodma nohotplug nopcmcia nocd nohd "
              "nosound webconfig=ask passwd=ask floppy debug noguest ");

    // A default-constructed BootChoices writes no word at all, so its xorg choice adds nothing
    // either.
    EXPECT_EQ(BuildBootOptionsText({}), "");

    // A password box stands where its group's "ask" would; a stored password counts only
    // while its box is checked.
    BootChoices passwords;
    passwords.xorg = xoGui;
    passwords.webconfigPassword = true;
    passwords.webconfigPasswordText = "Secret1234";
    passwords.rootAsk = true;
    passwords.rootPasswordText = "kept";
    passwords.plain.Set("noguest", true);
    // The custom text is copied as given, leading blanks included, and gets the trailing blank
    // like any word, so "  quiet" becomes "noguest   quiet ".
    passwords.custom = "  quiet";
    EXPECT_EQ(BuildBootOptionsText(passwords),
              "gui autoexec=xconf;startx webconfig=Secret1234 passwd=ask noguest   quiet ");

    BootChoices guisafe;
    guisafe.xorg = xoGuiSafe;
    // With rootPassword checked and rootAsk not, the stored text is written as passwd=toor, and
    // guisafe brings autoexec=startx without xconf.
    guisafe.rootPassword = true;
    guisafe.rootPasswordText = "toor";
    EXPECT_EQ(BuildBootOptionsText(guisafe), "guisafe autoexec=startx passwd=toor ");
}

// Positions 5 and 9 hold the kernel lines and 6 and 10 the append lines; the tests below replace
// lines by these indexes.
const Lines kSampleConfig = {
    "default vrel",
    "prompt 1",
    "timeout 50",
    "",
    "label vrel",
    "kernel boot/vmlinuz",
    "append initrd=boot/initrd.gz rw copy2ram gui autoexec=xconf;startx quiet",
    "",
    "label nogui",
    "kernel boot/vmlinuz",
    "append initrd=boot/initrd.gz rw nodma"};

// Both append lines get the same options after " rw ": the second loses its "nodma", because the
// rewrite does not read what a line held after rw.
TEST(BootConfigCd, EveryAppendLineGetsTheOptionsAfterRw) {
    const std::string options = "copy2ram gui autoexec=xconf;startx quiet ";
    Lines expected = kSampleConfig;
    expected[6] = "append initrd=boot/initrd.gz rw " + options;
    expected[10] = "append initrd=boot/initrd.gz rw " + options;
    EXPECT_EQ(RewriteBootConfig(kSampleConfig, options), expected);

    // Nothing chosen: the lines end in " rw ".
    EXPECT_EQ(RewriteBootConfig({"append initrd=boot/initrd.gz rw copy2ram quiet"}, ""),
              Lines{"append initrd=boot/initrd.gz rw "});
}

// Every line loses its text from the first rw in any letter case, the blank before it included.
// Only a line starting with lower-case "append" then gets " rw " and the options, at its end when
// it had no rw. So "append a Rw b rw c" is cut at "Rw" and becomes "append a rw nodma ".
TEST(BootConfigCd, LinesAreCutAtRwInAnyLetterCase) {
    struct Case {
        const char* what;
        const char* line;
        const char* rewritten;
    };
    const Case cases[] = {
        {"an append line without rw keeps its text", "append initrd=x quiet",
         "append initrd=x quiet rw nodma "},
        {"APPEND in capitals is no append line: cut, no options", "APPEND x rw y", "APPEND x"},
        {"a label with RW in capitals is cut", "label vrel RW edition", "label vrel"},
        {"only the first rw counts", "append a Rw b rw c", "append a rw nodma "},
        {"rw inside a word also cuts", "append initrd=x rwx", "append initrd=x rw nodma "},
        {"other lines stay", "kernel boot/vmlinuz", "kernel boot/vmlinuz"},
        {"empty lines stay", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RewriteBootConfig({c.line}, "nodma "), Lines{c.rewritten});
    }
}

// Since the options always replace everything after the first rw, a second rewrite drops the first
// one's options. The same options give the same lines, and new ones give what the untouched sample
// would give.
TEST(BootConfigCd, RewritingItsOwnOutputReplacesTheOptions) {
    const Lines once = RewriteBootConfig(kSampleConfig, "copy2ram nodma ");
    EXPECT_EQ(RewriteBootConfig(once, "copy2ram nodma "), once);
    EXPECT_EQ(RewriteBootConfig(once, "nosound "), RewriteBootConfig(kSampleConfig, "nosound "));
}

// For dkMoModules every "boot/" in exact case is removed from every line, even twice in a row, so
// "boot/boot/y" becomes "y" while "BOOT/" stays.
TEST(BootConfigUsb, BootFolderTakenOutAndNothingElseForKind5) {
    const Lines cd = RewriteBootConfig(kSampleConfig, "copy2ram nodma ");
    Lines expected = cd;
    expected[5] = expected[9] = "kernel vmlinuz";
    expected[6] = expected[10] = "append initrd=initrd.gz rw copy2ram nodma ";
    EXPECT_EQ(UsbBootConfig(cd, dkMoModules), expected);
    // Case-sensitive, every occurrence, in every line.
    EXPECT_EQ(UsbBootConfig({"label BOOT/x boot/boot/y", "say boot/"}, dkMoModules),
              (Lines{"label BOOT/x y", "say "}));
}

// For dkImgModules, lower-case append lines also get "probeusb", after the first whole word rw in
// any case; "rwx" does not count. A line with no such word gets it at its end, and a line that
// already has it after rw is left alone. The boot/ removal still applies to every line.
TEST(BootConfigUsb, Kind4AppendLinesAlsoProbeUsb) {
    struct Case {
        const char* what;
        const char* line;
        const char* usb;
    };
    const Case cases[] = {
        {"right after rw", "append initrd=boot/initrd.gz rw copy2ram ",
         "append initrd=initrd.gz rw probeusb copy2ram "},
        {"rw at the end", "append initrd=boot/initrd.gz rw ",
         "append initrd=initrd.gz rw probeusb "},
        {"rw as the last word", "append initrd=x RW", "append initrd=x RW probeusb"},
        {"not after a word that starts with rw", "append initrd=x rwx rw quiet",
         "append initrd=x rwx rw probeusb quiet"},
        {"no rw: at the end", "append initrd=x quiet", "append initrd=x quiet probeusb"},
        {"already there", "append initrd=x rw probeusb quiet", "append initrd=x rw probeusb quiet"},
        {"other lines stay", "kernel boot/vmlinuz rw", "kernel vmlinuz rw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UsbBootConfig({c.line}, dkImgModules), Lines{c.usb});
    }
}

// With false, the old image's folder is kept and "My" is put before its file name, so the folder
// argument is unused, even when empty. With true, the given folder gets the fixed name Kelvra.iso.
// Blanks and ampersands are kept as they are.
TEST(BootConfig, ProposedNameOfTheNewImage) {
    EXPECT_EQ(ProposedImageName(false, R"(C:\Images\vrel-5.iso)", R"(C:\Users\me\Desktop)"),
              R"(C:\Images\Myvrel-5.iso)");
    EXPECT_EQ(ProposedImageName(true, R"(C:\Images\vrel-5.iso)", R"(C:\Users\me\Desktop)"),
              R"(C:\Users\me\Desktop\Kelvra.iso)");
    EXPECT_EQ(ProposedImageName(false, R"(D:\My Images\a b&c.iso)", ""),
              R"(D:\My Images\Mya b&c.iso)");
}

// Matches are removed in one pass, ignoring case, and the joined result is not searched again:
// removing "gusafe" from "ggusafeui" leaves "gui". An empty pattern leaves the text unchanged.
TEST(BootConfig, DeletingIgnoresLetterCaseAndDoesNotSearchItsResultAgain) {
    EXPECT_EQ(DeleteIgnoringCase("GuiguI gui", "gui"), " ");
    EXPECT_EQ(DeleteIgnoringCase("ggusafeui", "gusafe"), "gui");
    EXPECT_EQ(DeleteIgnoringCase("abc", ""), "abc");
}

} // namespace

#include "razoviv/customise/RootCopyRules.h"

// Of the codes shown, only 0 and 7 count as a finished copy; each other one, the negative one
// included, is a failure.
TEST(RootCopyRules, TheShellsCopyResultsThatCountAsDone) {
    for (int code : {0, 7})
        EXPECT_TRUE(kelvra::razoviv::ShellCopySucceeded(code)) << code;
    for (int code : {1, 2, 6, 8, 0x402, 0x10000, -1})
        EXPECT_FALSE(kelvra::razoviv::ShellCopySucceeded(code)) << code;
}
