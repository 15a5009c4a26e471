// The image build's lists, CreateISO.bat, the run's verdict and what a look at its log shows.
#include "common/BatchBanner.h"
#include "razoviv/build/CreateIsoRules.h"
#include "razoviv/build/LogFollowerRules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

using namespace kelvra::razoviv;

namespace {

using Lines = std::vector<std::string>;

// A file system of a few named files; the short form of a path is its upper-cased name in a
// fixed folder, so the tests see which entries took it.
struct FakeFiles {
    // Only the paths in this set exist; both queries are exact, case-sensitive string lookups.
    std::set<std::string> files;
    FileQueries Queries() const {
        return {[this](const std::string& p) { return files.count(p) > 0; },
                [this](const std::string& p) -> std::string {
                    // A missing file has an empty short path, which the include list then writes
                    // as an empty right half.
                    if (!files.count(p))
                        return {};
                    // When there is no backslash, rfind gives npos, npos + 1 wraps to 0, and the
                    // whole path is the name.
                    std::string name = p.substr(p.rfind('\\') + 1), upper;
                    // Only ASCII a to z are raised, so a UTF-8 byte of é passes through unchanged:
                    // "été=1.mo" becomes "éTé=1.MO".
                    for (char c : name)
                        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
                    return "C:\\SHORT\\" + upper;
                }};
    }
};

CreateIsoSnapshot Snapshot(bool isWinNT) {
    CreateIsoSnapshot s;
    s.isWinNT = isWinNT;
    s.sourceDrive = 'E';
    s.programFolder = "C:\\Kelvra\\";
    s.workDir = "C:\\KelvraTemp";
    s.workRootCopyDir = "C:\\KelvraTemp\\rootcopy";
    s.excludeListFile = "C:\\KelvraTemp\\exclude.lst";
    s.includeListFile = "C:\\KelvraTemp\\include.lst";
    s.xcopyExe = "C:\\WINDOWS\\COMMAND\\XCOPY32.EXE";
    s.newImage = "C:\\Images\\new.iso";
    return s;
}

// isolinux.boot is excluded but never grafted back, while isolinux.bin and isolinux.cfg are both
// excluded and grafted from the current folder.
TEST(BuildLists, NothingChosenLeavesOutAndPutsInOnlyTheBootFiles) {
    FakeFiles fs;
    EXPECT_EQ(ExcludeListLines(Snapshot(true), fs.Queries()),
              (Lines{"E://isolinux.bin", "E://isolinux.boot", "E://isolinux.cfg"}));
    EXPECT_EQ(ExcludeListLines(Snapshot(false), fs.Queries()),
              (Lines{"./data/isolinux.bin", "./data/isolinux.boot", "./data/isolinux.cfg"}));
    EXPECT_EQ(IncludeListLines(Snapshot(true), fs.Queries()),
              (Lines{"isolinux.bin=./isolinux.bin", "isolinux.cfg=./isolinux.cfg"}));
}

// The image name turns spaces, parentheses, %, &, ' and ` each into one underscore and keeps
// letter case and non-ASCII bytes. The folder is lower-cased, except for é, and a file at the
// drive root gets "/".
TEST(BuildLists, ImageNamesFolderAndMissingFiles) {
    struct Case {
        const char* path;
        const char* imageName;
        const char* folder;
    } cases[] = {
        {"C:\\My Files\\kde (new).mo", "kde__new_.mo", "/my files/"},
        {"E:\\MODULES\\Kde.mo", "Kde.mo", "/modules/"},
        {"D:\\a\\100%&'`x.mo", "100____x.mo", "/a/"},
        {"D:\\été\\é.mo", "é.mo", "/été/"},
        {"E:\\top.mo", "top.mo", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string path = c.path;
        // Same name extraction as in FakeFiles: everything after the last backslash.
        EXPECT_EQ(ImageNameOf(path.substr(path.rfind('\\') + 1)), c.imageName);
        EXPECT_EQ(ImageFolderOf(path), c.folder);
    }
}

// mkisofs would split "x=y.mo=..." at the first "=" and read "\" as an escape: every "=" and
// "\" of either half is escaped, whatever else the name holds.
TEST(BuildLists, GraftLinesEscapeBothHalves) {
    struct Case {
        const char* path;
        const char* line;
    } cases[] = {
        {"C:\\dl\\n=;,.mo", "/modules/n\\=;,.mo=C:\\\\SHORT\\\\N\\=;,.MO"},
        {"C:\\dl\\x=y.mo", "/modules/x\\=y.mo=C:\\\\SHORT\\\\X\\=Y.MO"},
        {"C:\\dl\\==.mo", "/modules/\\=\\=.mo=C:\\\\SHORT\\\\\\=\\=.MO"},
        {"C:\\dl\\a b=c (1).mo", "/modules/a_b\\=c__1_.mo=C:\\\\SHORT\\\\A B\\=C (1).MO"},
        {"C:\\dl\\été=1.mo", "/modules/été\\=1.mo=C:\\\\SHORT\\\\éTé\\=1.MO"},
        {"C:\\dl\\plain.mo", "/modules/plain.mo=C:\\\\SHORT\\\\PLAIN.MO"},
    };
    // Each path is the only module, so its graft is the last include line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The file must exist, or the right half would be empty.
        FakeFiles fs{{c.path}};
        CreateIsoSnapshot s = Snapshot(true);
        s.modules = {c.path};
        EXPECT_EQ(IncludeListLines(s, fs.Queries()).back(), c.line);
    }

    // The workspace's root copy is a source too, given whole.
    CreateIsoSnapshot s = Snapshot(true);
    // An "=" inside the workspace path is escaped in the root copy graft as well.
    s.workRootCopyDir = "C:\\Kelvra=Temp\\rootcopy";
    // The root copy graft needs both flags; WallpaperAndRootCopy shows that a disabled field drops
    // it.
    s.rootCopyPresent = s.rootCopyFieldEnabled = true;
    EXPECT_EQ(IncludeListLines(s, FakeFiles{}.Queries()),
              (Lines{"isolinux.bin=./isolinux.bin", "rootcopy=C:\\\\Kelvra\\=Temp\\\\rootcopy",
                     "isolinux.cfg=./isolinux.cfg"}));

    // Each backslash doubles and each "=" gets a backslash, but the joining "=" is never escaped:
    // `\\srv\=x` becomes `\\\\srv\\\=x`.
    EXPECT_EQ(GraftLine("a\\b=c", "\\\\srv\\=x"), "a\\\\b\\=c=\\\\\\\\srv\\\\\\=x");
    // Two empty halves leave only the joining "=".
    EXPECT_EQ(GraftLine("", ""), "=");
}

// Modules are grafted under /modules/ and optional ones under /optional/, after both boot grafts.
TEST(BuildLists, AddedAndRemovedModulesOnBothFamilies) {
    FakeFiles fs{{"C:\\My Files\\kde (new).mo", "C:\\m\\opt.mo"}};
    CreateIsoSnapshot s = Snapshot(true);
    // missing.mo has no entry in FakeFiles, so its short path is empty.
    s.modules = {"C:\\My Files\\kde (new).mo", "C:\\gone\\missing.mo"};
    s.optional = {"C:\\m\\opt.mo"};
    s.removals = {"E:\\MODULES\\Kde.mo", "E:\\optional\\devel.mo"};
    EXPECT_EQ(IncludeListLines(s, fs.Queries()),
              (Lines{"isolinux.bin=./isolinux.bin", "isolinux.cfg=./isolinux.cfg",
                     "/modules/kde__new_.mo=C:\\\\SHORT\\\\KDE (NEW).MO",
                     // a file deleted after it was listed: mkisofs reports it in the log
                     "/modules/missing.mo=", "/optional/opt.mo=C:\\\\SHORT\\\\OPT.MO"}));
    EXPECT_EQ(ExcludeListLines(s, fs.Queries()),
              (Lines{"E://isolinux.bin", "E://isolinux.boot", "E://isolinux.cfg",
                     "E://modules/Kde.mo", "E://optional/devel.mo"}));
    // The same removals on the other family are rooted at ./data instead of the drive.
    s.isWinNT = false;
    // One slash after data: that is the path mkisofs walks, so the module is really left out.
    EXPECT_EQ(ExcludeListLines(s, fs.Queries()),
              (Lines{"./data/isolinux.bin", "./data/isolinux.boot", "./data/isolinux.cfg",
                     "./data/modules/Kde.mo", "./data/optional/devel.mo"}));
}

TEST(BuildLists, ExtraFilesAndTheMountScript) {
    // The workspace path mixes separators. FakeFiles matches exactly, so the third case only
    // passes if the code asks for this very spelling.
    const std::string programScript = "C:\\Kelvra\\Setup.mountextra";
    const std::string workspaceScript = "C:\\KelvraTemp/rootcopy/etc/rc.d/rc3.d/Setup.mountextra";
    // The mount script is excluded in every case, between isolinux.boot and isolinux.cfg. Both
    // extra files map to the same image name, so their exclude is written twice.
    const Lines excludes{"E://isolinux.bin",
                         "E://isolinux.boot",
                         "E://rootcopy/etc/rc.d/rc3.d/Setup.mountextra",
                         "E://isolinux.cfg",
                         "E://extra/my_notes.txt",
                         "E://extra/my_notes.txt"};
    // Both grafts share /extra/my_notes.txt but point at different short paths.
    const Lines includesBase{"isolinux.bin=./isolinux.bin", "isolinux.cfg=./isolinux.cfg",
                             "/extra/my_notes.txt=C:\\\\SHORT\\\\MY NOTES.TXT",
                             "/extra/my_notes.txt=C:\\\\SHORT\\\\MY_NOTES.TXT"};
    struct Case {
        const char* name;
        std::set<std::string> files;
        bool scriptIncluded;
    } cases[] = {
        {"no script beside the program", {}, false},
        {"script beside the program", {programScript}, true},
        {"workspace root copy holds one", {programScript, workspaceScript}, false},
    };
    // The script is grafted only when it exists beside the program and the workspace root copy
    // holds none; otherwise the image's copy is simply left out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFiles fs{c.files};
        // Two names that differ only in a space and an underscore: both grafts are written.
        fs.files.insert("C:\\x\\my notes.txt");
        fs.files.insert("C:\\y\\my_notes.txt");
        CreateIsoSnapshot s = Snapshot(true);
        s.extra = {"C:\\x\\my notes.txt", "C:\\y\\my_notes.txt"};
        EXPECT_EQ(ExcludeListLines(s, fs.Queries()), excludes);
        Lines includes = includesBase;
        // The script's graft comes after the extra files.
        if (c.scriptIncluded)
            includes.push_back(
                "/rootcopy/etc/rc.d/rc3.d/Setup.mountextra=C:\\\\SHORT\\\\SETUP.MOUNTEXTRA");
        EXPECT_EQ(IncludeListLines(s, fs.Queries()), includes);
    }
}

// One wallpaper is grafted to three fixed places, all from the same short path. It is excluded at
// those places first.
TEST(BuildLists, WallpaperAndRootCopy) {
    FakeFiles fs{{"C:\\Pics\\sky.png"}};
    CreateIsoSnapshot s = Snapshot(true);
    s.wallpaper = "C:\\Pics\\sky.png";
    s.rootCopyPresent = true;
    s.rootCopyFieldEnabled = true;
    EXPECT_EQ(ExcludeListLines(s, fs.Queries()),
              (Lines{"E://isolinux.bin", "E://isolinux.boot",
                     "E://rootcopy/opt/kde/share/wallpapers/vrel-wallpaper.jpg",
                     "E://rootcopy/usr/share/pixmaps/backgrounds/gnox.png",
                     "E://rootcopy/usr/share/xfce4/backdrops/vrel-wallpaper.jpg", "E://rootcopy/*",
                     "E://isolinux.cfg"}));
    EXPECT_EQ(
        IncludeListLines(s, fs.Queries()),
        (Lines{"isolinux.bin=./isolinux.bin", "rootcopy=C:\\\\KelvraTemp\\\\rootcopy",
               "isolinux.cfg=./isolinux.cfg",
               "/rootcopy/opt/kde/share/wallpapers/vrel-wallpaper.jpg=C:\\\\SHORT\\\\SKY.PNG",
               "/rootcopy/usr/share/pixmaps/backgrounds/gnox.png=C:\\\\SHORT\\\\SKY.PNG",
               "/rootcopy/usr/share/xfce4/backdrops/vrel-wallpaper.jpg=C:\\\\SHORT\\\\SKY.PNG"}));
    s.isWinNT = false;
    // Index 5 is the root copy wildcard: two boot files and three wallpaper paths come before it.
    EXPECT_EQ(ExcludeListLines(s, fs.Queries())[5], "./data/rootcopy/*");

    // A missing wallpaper, and a root copy whose field is disabled: nothing of either.
    s.isWinNT = true;
    s.wallpaper = "C:\\Pics\\gone.png";
    s.rootCopyFieldEnabled = false;
    // gone.png is not in FakeFiles, so no wallpaper lines appear, and the disabled field removes
    // both root copy lines.
    EXPECT_EQ(ExcludeListLines(s, fs.Queries()),
              (Lines{"E://isolinux.bin", "E://isolinux.boot", "E://isolinux.cfg"}));
    EXPECT_EQ(IncludeListLines(s, fs.Queries()),
              (Lines{"isolinux.bin=./isolinux.bin", "isolinux.cfg=./isolinux.cfg"}));
}

TEST(BuildLists, AnAddedModuleOfTheImagesNameReplacesItsCopy) {
    // The source drive E: holds these files, spelled as here; lookups ignore letter case.
    const std::vector<std::string> onSource = {"E:\\modules\\office.mo", "E:\\optional\\Devel.mo",
                                               "E:\\extra\\kde.mo"};
    // Stands in for a case-insensitive lookup on the source drive that returns the image's own
    // spelling of the name.
    auto imageName = [&](const std::string& path) -> std::optional<std::string> {
        for (const std::string& f : onSource) {
            std::string a = f, b = path;
            for (char& c : a)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (char& c : b)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (a == b)
                return f.substr(f.rfind('\\') + 1);
        }
        return std::nullopt;
    };
    const Lines modules = {"C:\\new\\office.mo", "C:\\new\\kde.mo", "C:\\new\\devel.mo"};
    const Lines optional = {"C:\\new\\DEVEL.MO", "C:\\new\\games.mo"};
    // Only a name in the same folder of the image counts; the image's spelling is kept.
    const Lines replaced = ReplacedImageFiles('E', modules, optional, imageName);
    EXPECT_EQ(replaced, (Lines{"E:\\modules\\office.mo", "E:\\optional\\Devel.mo"}));
    // With no source drive ('\0') nothing is replaced.
    EXPECT_TRUE(ReplacedImageFiles('\0', modules, optional, imageName).empty());
    // A name is looked up as it goes into the image.
    EXPECT_EQ(ReplacedImageFiles('E', {"C:\\x\\my office.mo"}, {},
                                 [](const std::string& p) {
                                     return p == "E:\\modules\\my_office.mo"
                                                ? std::optional<std::string>("My_Office.mo")
                                                : std::nullopt;
                                 }),
              (Lines{"E:\\modules\\My_Office.mo"}));

    // Put on the removal list once, also when the user marked it already in another case.
    EXPECT_EQ(WithReplacedFiles({"E:\\MODULES\\Office.mo", "E:\\modules\\games.mo"}, replaced),
              (Lines{"E:\\MODULES\\Office.mo", "E:\\modules\\games.mo", "E:\\optional\\Devel.mo"}));

    // So the exclude list leaves out the image's copy and the include list grafts the user's.
    FakeFiles fs{{"C:\\new\\office.mo"}};
    // Chains replacement into removals, so the image's copy is excluded and the user's file takes
    // its graft.
    CreateIsoSnapshot s = Snapshot(true);
    s.modules = {"C:\\new\\office.mo"};
    s.removals = WithReplacedFiles({}, ReplacedImageFiles('E', s.modules, {}, imageName));
    EXPECT_EQ(ExcludeListLines(s, fs.Queries()),
              (Lines{"E://isolinux.bin", "E://isolinux.boot", "E://isolinux.cfg",
                     "E://modules/office.mo"}));
    EXPECT_EQ(IncludeListLines(s, fs.Queries()).back(), "/modules/office.mo=C:\\\\SHORT\\\\OFFICE.MO");

    // The first argument is the user's name and the second the image's; no further conversion
    // happens here.
    EXPECT_EQ(ReplacesText("office (new).mo", "office__new_.mo"),
              "office__new_.mo replaces the image's office__new_.mo");
    EXPECT_EQ(ReplacesText("office.mo", "Office.mo"), "office.mo replaces the image's Office.mo");
}

// The part image gets ".kelvra-part" added to the new image's name, then 2, 3, ... until the probe
// reports a free name.
TEST(BuildRun, ThePartImageIsAFreeNameBesideTheNewImage) {
    struct Case {
        std::set<std::string> taken;
        const char* expected;
    } cases[] = {
        {{}, "D:\\out\\new.iso.kelvra-part"},
        // The new image itself existing changes nothing: it stays until the run succeeded.
        {{"D:\\out\\new.iso"}, "D:\\out\\new.iso.kelvra-part"},
        // Somebody's file of that name is never ours to overwrite or remove.
        {{"D:\\out\\new.iso.kelvra-part"}, "D:\\out\\new.iso.kelvra-part2"},
        {{"D:\\out\\new.iso.kelvra-part", "D:\\out\\new.iso.kelvra-part2"},
         "D:\\out\\new.iso.kelvra-part3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(PartImageName("D:\\out\\new.iso",
                                [&](const std::string& p) { return c.taken.count(p) > 0; }),
                  c.expected);
    }
}

TEST(BuildBatch, WholeFileOnBothFamilies) {
    CreateIsoSnapshot s = Snapshot(true);
    // The "%" in the program folder must be written "%%" so the batch keeps it literal.
    BatchPaths p{"C:\\Program Files\\Kelvra 100%\\", "C:\\IMAGES\\NEW~1.ISO",
                 "C:\\KelvraTemp\\include.lst", "C:\\KelvraTemp\\exclude.lst",
                 "C:\\WINDOWS\\COMMAND\\XCOPY32.EXE"};
    const std::string mkisofs =
        "\"C:\\Program Files\\Kelvra 100%%\\mkisofs.exe\" -log-file CreateISO.log -v -J -R -D "
        "-o \"C:\\IMAGES\\NEW~1.ISO\" -V Kelvra -A Kelvra -no-emul-boot -boot-info-table "
        "-boot-load-size 4 -b isolinux.bin -c isolinux.boot -graft-points "
        "-path-list=\"C:\\KelvraTemp\\include.lst\" "
        "-exclude-list=\"C:\\KelvraTemp\\exclude.lst\" ";
    Lines banner = kelvra::BatchBannerLines(kelvra::kRazovivCreatorLine, kCreateIsoFunctionText);
    // Index 6 is the banner line that carries kCreateIsoFunctionText.
    EXPECT_EQ(banner[6],
              "REm ## Create a modified Vrel ISO image using mkisofs.exe                     ##");

    // On NT, mkisofs reads the drive itself and appends one status record to CreateISO.log.
    Lines nt = banner;
    nt.insert(nt.end(),
              {"", mkisofs + "E://",
               "IF ERRORLEVEL 1 ECHO Kelvra status: mkisofs.exe FAILED>> CreateISO.log",
               "IF NOT ERRORLEVEL 1 ECHO Kelvra status: mkisofs.exe OK>> CreateISO.log"});
    EXPECT_EQ(CreateIsoBatchLines(s, p), nt);

    // On the other family, ./data is deleted and refilled by xcopy, and the xcopy writes the log
    // anew with ">". On an xcopy failure the batch jumps to :end, skipping mkisofs.
    s.isWinNT = false;
    Lines w98 = banner;
    w98.insert(w98.end(),
               {"", "ECHO Delete the old data tree first", "Deltree /Y ./data",
                "ECHO Copy the files from the ISO image", "@ECHO ON",
                "\"C:\\WINDOWS\\COMMAND\\XCOPY32.EXE\" /Y /E /H /R /I /F E:\\*.* .\\data > "
                "CreateISO.log",
                "IF ERRORLEVEL 1 ECHO Kelvra status: xcopy FAILED>> CreateISO.log",
                "IF NOT ERRORLEVEL 1 ECHO Kelvra status: xcopy OK>> CreateISO.log",
                "@IF ERRORLEVEL 1 GOTO end", mkisofs + "./data",
                "IF ERRORLEVEL 1 ECHO Kelvra status: mkisofs.exe FAILED>> CreateISO.log",
                "IF NOT ERRORLEVEL 1 ECHO Kelvra status: mkisofs.exe OK>> CreateISO.log", ":end"});
    EXPECT_EQ(CreateIsoBatchLines(s, p), w98);
}

// Only the last status record counts: it must start a line, it must be mkisofs OK (a trailing
// space is allowed), and the image must be larger than 0 bytes.
TEST(BuildVerdict, StatusRecordedByTheBatchAndANonEmptyImage) {
    struct Case {
        const char* log;
        long long size;
        bool success;
    } cases[] = {
        {"Writing...\r\n 50.00% done, estimate finish x\r\nKelvra status: mkisofs.exe OK\r\n",
         4096, true},
        {"Kelvra status: mkisofs.exe OK \r\n", 1, true},
        {"Kelvra status: mkisofs.exe OK\r\n", 0, false},
        {" 99.00% done, estimate finish x\r\nKelvra status: mkisofs.exe FAILED\r\n", 4096, false},
        {"Kelvra status: xcopy FAILED\r\n", 4096, false},
        {"no record at all: the batch never got there\r\n", 4096, false},
        // A log started anew by a later run of the batch counts only its last record.
        {"Kelvra status: mkisofs.exe FAILED\r\nKelvra status: mkisofs.exe OK\r\n", 10, true},
        {"xKelvra status: mkisofs.exe OK\r\n", 10, false},
        {"Kelvra status: mkisofs.exe OK\r\nKelvra status: xcopy FAILED\r\n", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        EXPECT_EQ(BuildSucceeded(c.log, c.size), c.success);
    }
}

// The reason is the last line of the last run that starts with a program path ending in
// genisoimage or mkisofs (any case, .EXE allowed) plus ":", trimmed. A line that only contains
// such a name, like "Note: genisoimage:", gives none.
TEST(BuildVerdict, AFailureNamesMkisofsReason) {
    struct Case {
        const char* log;
        const char* reason;
    } cases[] = {
        {"genisoimage 1.1.11 (Linux)\r\nScanning ./data\r\ngenisoimage: No space left on device. "
         "cannot fwrite 32768*1\r\nKelvra status: mkisofs.exe FAILED\r\n",
         "genisoimage: No space left on device. cannot fwrite 32768*1"},
        {"mkisofs: Invalid node - 'x'.\r\n  mkisofs: Uh oh, I cant find the boot image.  \r\n"
         " 12.00% done, estimate finish x\r\nKelvra status: mkisofs.exe FAILED\r\n",
         "mkisofs: Uh oh, I cant find the boot image."},
        // Nothing of mkisofs's own: the message goes without a reason line.
        {"Scanning ./data\r\nKelvra status: mkisofs.exe FAILED\r\n", ""},
        {"Kelvra status: xcopy FAILED\r\n", ""},
        {"", ""},
        // The last run's record only.
        {"genisoimage: old trouble\r\nKelvra status: mkisofs.exe FAILED\r\nKelvra status: mkisofs.exe FAILED\r\n", ""},
        {"genisoimage: cut short\r\n", "genisoimage: cut short"},
        {"/usr/bin/genisoimage: Operation not permitted. cannot fwrite 32768*1\r\n"
         "Kelvra status: mkisofs.exe FAILED\r\n",
         "/usr/bin/genisoimage: Operation not permitted. cannot fwrite 32768*1"},
        {"C:\\tools\\MKISOFS.EXE: No such file or directory.\r\nKelvra status: mkisofs.exe FAILED\r\n",
         "C:\\tools\\MKISOFS.EXE: No such file or directory."},
        {"Writing: The File(s)  Start Block 46\r\nNote: genisoimage: x\r\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildFailureReason(c.log), c.reason) << c.log;
    // The reason line is set between "\n\r" separators and is left out when it is empty.
    EXPECT_EQ(BuildFailureMessage("D:\\new.iso", cases[0].log),
              "Couldn't create D:\\new.iso.\n\rgenisoimage: No space left on device. cannot "
              "fwrite 32768*1\n\rPlease check the CreateISO.log file for details");
    EXPECT_EQ(BuildFailureMessage("D:\\new.iso", ""),
              "Couldn't create D:\\new.iso.\n\rPlease check the CreateISO.log file for details");
}

// Backspaces and NULs: a backspace is dropped and a NUL ends the chunk. The build view splits at a
// lone CR while the other view removes it. Each tab becomes four spaces, and after a leading empty
// line blank lines are dropped.
TEST(LogLook, ChunkAndViewLines) {
    struct Case {
        std::string bytes;
        bool buildView;
        Lines lines;
    } cases[] = {
        {std::string("abc\r\ndef"), true, {"abc", "de"}},
        {std::string("abc\r\ndef"), false, {"abc", "de"}},
        {std::string("ab\bc\n"), true, {"abc"}}, // backspaces are dropped, not applied
        {std::string("x\ry\rz\n"), true, {"x", "y", "z"}},
        {std::string("x\ry\rz\n"), false, {"xyz"}},
        {std::string("ok\0garbage\n", 11), true, {"ok"}},
        {std::string("\nstart\r\n\r\n\nend\n"), true, {"", "start", "end"}},
        {std::string("a\tb\n"), true, {"a    b"}},
        {std::string("\n"), true, {""}}, // an empty chunk adds one empty line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ViewLinesOfChunk(ChunkOfLook(c.bytes), c.buildView), c.lines);
    }
    EXPECT_EQ(ChunkOfLook(""), "");
}

// The percent is the integer part of the last progress line in the chunk: 12.34 gives 12. 100% and
// a capitalised "Estimate" give nothing, and backspaces are skipped.
TEST(LogLook, ProgressLines) {
    struct Case {
        std::string chunk;
        std::optional<int> percent;
    } cases[] = {
        {" 12.34% done, estimate finish Sun Dec 13 03:10:00 2026", 12},
        {"  5.67% done, estimate finish Sun Dec 13 03:10:00 2026", 5},
        {"100.00% done, estimate finish Sun Dec 13 03:10:00 2026", std::nullopt},
        {" 12.34% done, Estimate finish", std::nullopt},
        {" abc estimate", std::nullopt},
        {"Total translation table size: 2048", std::nullopt},
        // Inside a long look, among other lines: the last progress line counts.
        {std::string(200, 'x') +
             "\r\n 10.00% done, estimate finish a\r\nUsing X\r\n"
             " 42.10% done, estimate finish b\r\n" +
             std::string(300, 'y'),
         42},
        {" 12.34%\b\b\b done, estimate finish", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk.substr(0, 60));
        EXPECT_EQ(ProgressOfChunk(c.chunk), c.percent);
    }
}

} // namespace
