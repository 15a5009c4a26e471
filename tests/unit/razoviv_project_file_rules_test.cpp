// The project file: what is written, what is read back, and what is refused.
#include "razoviv/project/ProjectFileRules.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace kelvra::razoviv;

namespace {

// The values stress the writer: an image path with a blank and a non-ASCII letter, an '=' inside a
// module path, leading blanks in the custom text and runs of spaces in the recorder name.
Project FullProject() {
    Project p;
    p.source = ProjectSource::IsoDaemon;
    p.image = R"(C:\Images\vrel-5 ä.iso)";
    p.cdDrive = 'D';
    // Reading this back depends on only the first '=' on a line splitting key from value.
    p.modules = {R"(C:\Mods\a.xzm)", R"(C:\Mods\b=c.xzm)"};
    p.optional = {R"(C:\Opt\o.xzm)"};
    p.extra = {R"(C:\Extra\e.xzm)"};
    p.removals = {R"(modules\kde.xzm)", R"(optional\x.xzm)"};
    // Index 3 is written as guifast, the fourth of nogui, gui, guisafe, guifast, so the index
    // counts from 0.
    p.xorg = 3;
    // The writer emits every known boot option as 0 or 1 in a fixed order, with 1 for each name
    // listed here.
    p.options = {"copy2ram", "nodma", "nosound", "noguest"};
    p.webconfig = PasswordChoice::TypedNow;
    p.root = PasswordChoice::Ask;
    p.custom = "  quiet lang=de";
    p.rootCopyFolder = R"(C:\My Root)";
    // false is written as rootcopy.mode=replace; a file that leaves the key out reads back as
    // merge.
    p.rootCopyMerge = false;
    p.wallpaper = R"(C:\Pics\w.jpg)";
    p.newImage = R"(C:\Images\Myvrel-5.iso)";
    p.recorder = "1,0,0 VENDOR   PRODUCT";
    p.speed = std::string("8"); // moved in: g++ 12 misreads a shorter literal over "MAX"
    p.burnFree = true;
    p.overburn = false;
    p.erase = true;
    p.verify = false;
    p.stickDrive = 'G';
    p.stickVerify = false;
    return p;
}

// Swaps the first occurrence only. When the text is missing, the check reports it and the text
// comes back unchanged, so a case cannot pass quietly on an unmodified file.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(ProjectFileRules, TheFileOfAFullProjectLineByLine) {
    const std::string expected = "[Kelvra project]\r\n"
                                 "version=1\r\n"
                                 "source.type=daemon\r\n"
                                 "source.image=C:\\Images\\vrel-5 ä.iso\r\n"
                                 "source.cd-drive=D:\r\n"
                                 "add.module=C:\\Mods\\a.xzm\r\n"
                                 "add.module=C:\\Mods\\b=c.xzm\r\n"
                                 "add.optional=C:\\Opt\\o.xzm\r\n"
                                 "add.extra=C:\\Extra\\e.xzm\r\n"
                                 "remove.file=modules\\kde.xzm\r\n"
                                 "remove.file=optional\\x.xzm\r\n"
                                 "boot.xorg=guifast\r\n"
                                 "boot.copy2ram=1\r\n"
                                 "boot.noagp=0\r\n"
                                 "boot.nodma=1\r\n"
                                 "boot.nohotplug=0\r\n"
                                 "boot.nopcmcia=0\r\n"
                                 "boot.nocd=0\r\n"
                                 "boot.nohd=0\r\n"
                                 "boot.nosound=1\r\n"
                                 "boot.floppy=0\r\n"
                                 "boot.debug=0\r\n"
                                 "boot.noguest=1\r\n"
                                 "boot.webconfig=password\r\n"
                                 "boot.root-password=ask\r\n"
                                 "boot.custom=  quiet lang=de\r\n"
                                 "rootcopy.folder=C:\\My Root\r\n"
                                 "rootcopy.mode=replace\r\n"
                                 "wallpaper=C:\\Pics\\w.jpg\r\n"
                                 "build.image=C:\\Images\\Myvrel-5.iso\r\n"
                                 "burn.recorder=1,0,0 VENDOR   PRODUCT\r\n"
                                 "burn.speed=8\r\n"
                                 "burn.burnfree=1\r\n"
                                 "burn.overburn=0\r\n"
                                 "burn.erase=1\r\n"
        "burn.verify=0\r\n"
                                 "stick.drive=G:\r\n"
        "stick.verify=0\r\n";
    // An exact string compare fixes key order, the \r\n line ends and the absence of a trailing
    // blank line.
    EXPECT_EQ(WriteProject(FullProject()), expected);
}

TEST(ProjectFileRules, WhatIsWrittenReadsBackTheSame) {
    Project empty;
    // A default-constructed Project must survive the round trip as well. Reading back what was
    // written never reports an ignored key.
    for (const Project& p : {FullProject(), empty}) {
        const ProjectReading r = ParseProject(WriteProject(p));
        ASSERT_TRUE(r.project) << r.error;
        EXPECT_EQ(*r.project, p);
        EXPECT_TRUE(r.ignoredKeys.empty());
    }
}

TEST(ProjectFileRules, LineEndsBomCommentsBlanksAndMissingKeysAreAccepted) {
    // This accepts a UTF-8 byte-order mark, ';' and '#' comment lines, blank lines, bare \n line
    // ends and blanks around the key and '='. The drive letter "e", given without a colon, becomes
    // 'E'.
    const ProjectReading r = ParseProject("\xEF\xBB\xBF; my edition\n\n[Kelvra project]\n"
                                          "version=1\n# the CD\nsource.type=cd\n"
                                          "  source.cd-drive = e\r\nboot.nohd=1\nboot.nodma=1\n");
    ASSERT_TRUE(r.project) << r.error;
    EXPECT_EQ(r.project->source, ProjectSource::Cd);
    EXPECT_EQ(r.project->cdDrive, 'E');
    // In the page's order, not the file's.
    EXPECT_EQ(r.project->options, (std::vector<std::string>{"nodma", "nohd"}));
    // A key left out keeps its default.
    EXPECT_EQ(r.project->speed, "MAX");
    EXPECT_TRUE(r.project->rootCopyMerge);
    // The value is taken as written: the custom text keeps its blanks.
    EXPECT_EQ(ParseProject("[Kelvra project]\r\nversion=1\r\nboot.custom= a \r\n").project->custom,
              " a ");
}

TEST(ProjectFileRules, WhatIsNotAProjectIsRefusedWholeNamingTheLine) {
    const std::string good = WriteProject(FullProject());
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "Line 1: this is not a Kelvra project file (it must begin with [Kelvra project])"},
        {"[Other program]\r\nversion=1\r\n",
         "Line 1: this is not a Kelvra project file (it must begin with [Kelvra project])"},
        {"[Kelvra project]\r\nsource.type=cd\r\n",
         "Line 2: \"version=\" with a number from 1 up must follow the header"},
        {"[Kelvra project]\r\nversion=0\r\n",
         "Line 2: \"version=\" with a number from 1 up must follow the header"},
        {"[Kelvra project]\r\nversion=x\r\n",
         "Line 2: \"version=\" with a number from 1 up must follow the header"},
        {Replaced(good, "boot.debug=0", "boot.debug"), "Line 22: no \"=\" in \"boot.debug\""},
        {Replaced(good, "boot.debug=0", "boot.dbug=0"), "Line 22: unknown key \"boot.dbug\""},
        {Replaced(good, "boot.debug=0", "boot.debug=yes"),
         "Line 22: boot.debug: \"yes\" is not one of 0, 1"},
        {Replaced(good, "boot.xorg=guifast", "boot.xorg=kde"),
         "Line 12: boot.xorg: \"kde\" is not one of nogui, gui, guisafe, guifast"},
        {Replaced(good, "source.type=daemon", "source.type=usb"),
         "Line 3: source.type: \"usb\" is not one of cd, iso, daemon"},
        {Replaced(good, "stick.drive=G:", "stick.drive=GH"),
         "Line 37: stick.drive: \"GH\" is not a drive letter (such as E:)"},
        {Replaced(good, "stick.drive=G:", "stick.drive=1:"),
         "Line 37: stick.drive: \"1:\" is not a drive letter (such as E:)"},
        {Replaced(good, "burn.speed=8", "burn.speed=48"),
         "Line 32: burn.speed: \"48\" is not one of MAX, 40, 20, 10, 8, 4, 2, 1"},
        {Replaced(good, "boot.webconfig=password", "boot.webconfig=Secret1234"),
         "Line 24: boot.webconfig: \"Secret1234\" is not one of none, ask, password"},
        {Replaced(good, "rootcopy.mode=replace", "rootcopy.mode=both"),
         "Line 28: rootcopy.mode: \"both\" is not one of replace, merge"},
        {good + "build.image=C:\\other.iso\r\n", "Line 39: build.image is given twice"},
        {Replaced(good, "boot.custom=  quiet", "boot.custom=\t quiet"),
         "Line 26: the value of boot.custom holds a control character"},
        {Replaced(good, "vrel-5 \xC3\xA4", "vrel-5 \xE4"), "Line 4: the line is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ProjectReading r = ParseProject(c.text);
        EXPECT_FALSE(r.project);
        EXPECT_EQ(r.error, c.error);
    }
    // The list keys may repeat.
    EXPECT_TRUE(ParseProject(good + "add.module=C:\\c.xzm\r\n").project);
}

// Under version 2, unknown keys are collected as "key (line n)" and skipped. Under version 1 the
// same kind of key refuses the file.
TEST(ProjectFileRules, KeysOfALaterVersionAreNamedAndSkipped) {
    const std::string text = "[Kelvra project]\r\nversion=2\r\nsource.type=cd\r\n"
                             "boot.theme=dark\r\nboot.nohd=1\r\nstick.label=KELVRA\r\n";
    const ProjectReading r = ParseProject(text);
    ASSERT_TRUE(r.project) << r.error;
    EXPECT_EQ(r.ignoredKeys,
              (std::vector<std::string>{"boot.theme (line 4)", "stick.label (line 6)"}));
    EXPECT_EQ(r.project->options, std::vector<std::string>{"nohd"});
    // A later version's file is still held to the rules of the keys this one knows.
    const ProjectReading bad = ParseProject(text + "boot.nodma=2\r\n");
    EXPECT_FALSE(bad.project);
    EXPECT_EQ(bad.error, "Line 7: boot.nodma: \"2\" is not one of 0, 1");
    EXPECT_TRUE(bad.ignoredKeys.empty());
}

// A line break in a value would turn its tail into a key of its own when read back, here
// boot.webconfig=none. The writer therefore throws invalid_argument instead of writing.
TEST(ProjectFileRules, AValueThatALineCannotHoldIsNotWritten) {
    Project p;
    p.custom = "quiet\r\nboot.webconfig=none";
    try {
        WriteProject(p);
        FAIL() << "written";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "The value of boot.custom holds a line break or another control character.");
    }
}

} // namespace
