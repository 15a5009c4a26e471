// The Mkisofs bridge's translation: exclusions and graft points mean on Linux what they mean
// to mkisofs on Windows. The last test hands the result to the real genisoimage.
#include "MkisofsRules.h"
#include "common/GraftText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

using namespace kelvra::bridge;
namespace fs = std::filesystem;

namespace {

// Windows paths of the test: drive E: is the source, C:\KelvraTemp the workspace (the
// current folder), both mapped to Unix folders.
struct FakeMachine {
    // Unix roots for drive E: and for the workspace; tests replace them with roots holding an
    // equals sign or glob characters to check escaping.
    std::string source = "/srv/vrel", work = "/tmp/kelvra temp";
    // Contents of the lists the bridge reads, keyed by Windows path; Env reads them with at, so an
    // unlisted path throws std::out_of_range.
    std::map<std::string, std::vector<std::string>> lists;
    // Every list the bridge writes, in order; the n-th one is reported back as /tmp/listn.
    std::vector<std::vector<std::string>> written;

    // Maps a path of the fake machine to Unix: "./isolinux.bin" becomes C:\KelvraTemp\isolinux.bin
    // and then "/tmp/kelvra temp/isolinux.bin"; a bare relative name lands inside the workspace.
    std::string Unix(const std::string& windows) const {
        std::string path = windows;
        if (path.rfind("./", 0) == 0 || path.rfind(".\\", 0) == 0)
            path = "C:\\KelvraTemp\\" + path.substr(2);
        std::string out;
        if (path.rfind("E:", 0) == 0)
            out = source + path.substr(2);
        else if (path.rfind("C:\\KelvraTemp", 0) == 0)
            out = work + path.substr(13);
        else if (path.rfind("C:\\", 0) == 0)
            out = "/c/" + path.substr(3);
        else
            out = work + "/" + path;
        for (char& c : out)
            if (c == '\\')
                c = '/';
        // Wine collapses the doubled slash of "E://".
        while (out.find("//") != std::string::npos)
            out.erase(out.find("//"), 1);
        return out;
    }
    // Bundles the three callbacks the bridge needs, path translation, list reading and list
    // writing, each bound to this machine, which must outlive their use.
    MkisofsEnvironment Env() {
        return {[this](const std::string& p) { return Unix(p); },
                [this](const std::string& p) { return lists.at(p); },
                [this](const std::vector<std::string>& lines) {
                    written.push_back(lines);
                    return "/tmp/list" + std::to_string(written.size());
                }};
    }
};

// Lines as the wizard writes them: "\\" and "=" escaped in both halves.
TEST(MkisofsBridge, GraftPointsTranslateTheSourceOnlyAndStayEscaped) {
    FakeMachine m;
    // An equals sign in the workspace root forces each translated source landing there to be
    // escaped, as /tmp/kelvra\=temp.
    m.work = "/tmp/kelvra=temp";
    struct Case {
        const char* entry;
        std::string expected;
    } cases[] = {
        {"isolinux.bin=./isolinux.bin", "isolinux.bin=/tmp/kelvra\\=temp/isolinux.bin"},
        {"/modules/kde__new_.mo=C:\\\\MYFILE~1\\\\KDE(NE~1.MO",
         "/modules/kde__new_.mo=/c/MYFILE~1/KDE(NE~1.MO"},
        // The target keeps its escapes; the source is read unescaped and escaped again.
        {"/modules/n\\=;,.mo=C:\\\\dl\\\\n\\=;,.mo", "/modules/n\\=;,.mo=/c/dl/n\\=;,.mo"},
        {"/extra/a\\\\b\\=c=C:\\\\x\\\\a\\=b", "/extra/a\\\\b\\=c=/c/x/a\\=b"},
        {"/extra/é x.txt=C:\\\\é x.txt", "/extra/é x.txt=/c/é x.txt"},
        {"/modules/missing.mo=", "/modules/missing.mo="},
        {"rootcopy=C:\\\\KelvraTemp\\\\rootcopy", "rootcopy=/tmp/kelvra\\=temp/rootcopy"},
        // No separator: a path of its own, unescaped and escaped the same way.
        {"C:\\\\m\\=1", "/c/m\\=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // For the entry rootcopy=C:\\KelvraTemp\\rootcopy the source unescapes to
        // C:\KelvraTemp\rootcopy, maps to /tmp/kelvra=temp/rootcopy and is escaped again, while
        // the target "rootcopy" is kept as written.
        EXPECT_EQ(TranslateGraftPoint(c.entry, m.Env()), c.expected);
    }
    EXPECT_EQ(GraftSeparator("a\\\\=b"), 3u); // an escaped backslash does not escape the "="
    // In the text a\=b=c the "=" at index 2 is escaped, so the separator is the one at index 4.
    EXPECT_EQ(GraftSeparator("a\\=b=c"), 4u);
    EXPECT_EQ(GraftSeparator("plain"), std::nullopt);
    // A trailing lone backslash escapes nothing and is dropped; unescaping then escaping gives
    // back the original text.
    EXPECT_EQ(kelvra::UnescapeGraftPath("a\\\\b\\=c\\"), "a\\b=c");
    EXPECT_EQ(kelvra::EscapeGraftPath(kelvra::UnescapeGraftPath("x\\\\y\\=z")), "x\\\\y\\=z");
}

TEST(MkisofsBridge, ExclusionsFollowTheRootTheyWereWrittenFor) {
    const std::vector<RootPair> nt{{WalkPrefix("E://"), EscapeGlob(WalkPrefix("/srv/v[1]*"))}};
    EXPECT_EQ(TranslateExclusion("E://isolinux.bin", nt), "/srv/v\\[1]\\*/isolinux.bin");
    EXPECT_EQ(TranslateExclusion("E://rootcopy/*", nt), "/srv/v\\[1]\\*/rootcopy/*");
    // Other patterns keep matching what they matched on Windows: a bare name, another drive.
    EXPECT_EQ(TranslateExclusion("*.bak", nt), "*.bak");
    EXPECT_EQ(TranslateExclusion("F://x", nt), "F://x");
    const std::vector<RootPair> w98{{WalkPrefix("./data"), EscapeGlob(WalkPrefix("/w/data"))}};
    EXPECT_EQ(TranslateExclusion("./data/modules/kde.mo", w98), "/w/data/modules/kde.mo");
    // The doubled slash never matched the walked path on Windows, and does not here either.
    EXPECT_EQ(TranslateExclusion("./data//modules/kde.mo", w98), "/w/data//modules/kde.mo");
}

TEST(MkisofsBridge, ArgumentsOfTheBuild) {
    FakeMachine m;
    // The blank last line of the include list is expected to be dropped: the written list below
    // holds one line.
    m.lists["C:\\KelvraTemp\\include.lst"] = {"isolinux.bin=./isolinux.bin", ""};
    m.lists["C:\\KelvraTemp\\exclude.lst"] = {"E://isolinux.bin"};
    std::vector<std::string> args = {"-log-file",
                                     "CreateISO.log",
                                     "-v",
                                     "-J",
                                     "-R",
                                     "-D",
                                     "-o",
                                     "C:\\IMAGES\\NEW~1.ISO",
                                     "-V",
                                     "Kelvra",
                                     "-b",
                                     "isolinux.bin",
                                     "-c",
                                     "isolinux.boot",
                                     "-graft-points",
                                     "-path-list=C:\\KelvraTemp\\include.lst",
                                     "-exclude-list=C:\\KelvraTemp\\exclude.lst",
                                     "E://"};
    // The bridge prepends -input-charset utf-8, maps each path argument through Unix and points
    // each list option at the list it rewrote, include first, hence /tmp/list1 and /tmp/list2.
    EXPECT_EQ(MapMkisofsArguments(args, m.Env()),
              (std::vector<std::string>{"-input-charset",
                                        "utf-8",
                                        "-log-file",
                                        "/tmp/kelvra temp/CreateISO.log",
                                        "-v",
                                        "-J",
                                        "-R",
                                        "-D",
                                        "-o",
                                        "/c/IMAGES/NEW~1.ISO",
                                        "-V",
                                        "Kelvra",
                                        "-b",
                                        "isolinux.bin",
                                        "-c",
                                        "isolinux.boot",
                                        "-graft-points",
                                        "-path-list=/tmp/list1",
                                        "-exclude-list=/tmp/list2",
                                        "/srv/vrel/"}));
    ASSERT_EQ(m.written.size(), 2u);
    EXPECT_EQ(m.written[0], std::vector<std::string>{"isolinux.bin=/tmp/kelvra temp/isolinux.bin"});
    // The exclusion is rewritten against the source root, while graft targets such as isolinux.bin
    // stay as written.
    EXPECT_EQ(m.written[1], std::vector<std::string>{"/srv/vrel/isolinux.bin"});
}

// The whole build's lists, given to genisoimage over a real tree: what is excluded and
// grafted is what mkisofs on Windows would exclude and graft.
TEST(MkisofsBridge, GenisoimageBuildsWhatTheListsSay) {
    if (!fs::exists("/usr/bin/genisoimage") || !fs::exists("/usr/bin/isoinfo"))
        GTEST_SKIP() << "genisoimage and isoinfo are not installed";
    // The pid keeps concurrent runs apart, and the remove_all clears whatever an earlier run with
    // the same pid left behind.
    const fs::path base = fs::temp_directory_path() / ("kelvra-bridge-" + std::to_string(getpid()));
    fs::remove_all(base);
    FakeMachine m;
    // Glob characters and an equals sign in the Unix root, which genisoimage reads escaped.
    m.source = (base / "src [1] =x").string();
    m.work = (base / "work").string();
    auto put = [](const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    };
    // Every source file holds "old"; the image is checked only by its list of paths, so a name
    // proves where a file sits, not which copy was taken.
    for (const char* f : {"isolinux.cfg", "modules/kde.mo", "modules/keep.mo",
                          "rootcopy/etc/hostname", "rootcopy/etc/other", "extra/a.txt"})
        put(fs::path(m.source) / f, "old");
    // Workspace copies of isolinux.cfg and rootcopy/etc/hostname come in through grafts, while the
    // exclude list removes the source ones.
    put(fs::path(m.work) / "isolinux.cfg", "new");
    put(fs::path(m.work) / "rootcopy/etc/hostname", "mine");
    put(base / "c/m/new.mo", "added");
    put(base / "c/m/n=;,.mo", "added");
    put(base / "c/m/x=y.mo", "added");
    // As the wizard writes them.
    m.lists["C:\\KelvraTemp\\include.lst"] = {
        "isolinux.cfg=./isolinux.cfg", "rootcopy=C:\\\\KelvraTemp\\\\rootcopy",
        "/modules/new.mo=C:\\\\m\\\\new.mo", "/modules/n\\=;,.mo=C:\\\\m\\\\n\\=;,.mo",
        "/optional/x\\=y.mo=C:\\\\m\\\\x\\=y.mo"};
    m.lists["C:\\KelvraTemp\\exclude.lst"] = {"E://isolinux.cfg", "E://rootcopy/*",
                                              "E://modules/kde.mo"};
    std::vector<std::string> args =
        MapMkisofsArguments({"-quiet", "-R", "-o", "C:\\KelvraTemp\\out.iso", "-graft-points",
                             "-path-list=C:\\KelvraTemp\\include.lst",
                             "-exclude-list=C:\\KelvraTemp\\exclude.lst", "E://"},
                            m.Env());
    // The fake machine's C:\ is base/c, and its lists are written here.
    for (std::string& a : args) {
        // Arguments on the fake C: drive start with /c/; substr(2) keeps the leading slash, so
        // /c/x becomes <base>/c/x.
        if (a.rfind("/c/", 0) == 0)
            a = (base / "c").string() + a.substr(2);
        // Any argument ending in /tmp/listN is pointed at a real file base/listN holding the N-th
        // written list, keeping a prefix such as -path-list=.
        for (size_t i = 0; i < m.written.size(); ++i) {
            const std::string name = "/tmp/list" + std::to_string(i + 1);
            if (a.size() >= name.size() &&
                a.compare(a.size() - name.size(), name.size(), name) == 0) {
                const fs::path file = base / ("list" + std::to_string(i + 1));
                std::ofstream out(file);
                for (std::string line : m.written[i]) {
                    // Graft sources on the fake C: drive move under base/c: c+1 keeps the "=" and
                    // c+3 drops "=/c", so "/modules/new.mo=/c/m/new.mo" becomes
                    // "/modules/new.mo=<base>/c/m/new.mo".
                    size_t c = line.find("=/c/");
                    if (c != std::string::npos)
                        line = line.substr(0, c + 1) + (base / "c").string() + line.substr(c + 3);
                    out << line << "\n";
                }
                a = a.substr(0, a.size() - name.size()) + file.string();
            }
        }
    }
    // Running from base puts genisoimage.log there; each argument is single-quoted so spaces,
    // brackets and equals signs reach genisoimage as one word.
    std::string command = "cd '" + base.string() + "' && /usr/bin/genisoimage";
    for (const std::string& a : args)
        command += " '" + a + "'";
    ASSERT_EQ(std::system((command + " 2>genisoimage.log").c_str()), 0);
    const std::string listing = (base / "listing").string();
    // The image is at work/out.iso because C:\KelvraTemp maps to the workspace; isoinfo -R -f
    // prints each path by its Rock Ridge name, one per line.
    ASSERT_EQ(std::system(("isoinfo -R -f -i '" + m.work + "/out.iso' >'" + listing + "'").c_str()),
              0);
    std::ifstream in(listing);
    std::set<std::string> names;
    for (std::string line; std::getline(in, line);)
        names.insert(line);
    // Absent by design: /modules/kde.mo and /rootcopy/etc/other, both excluded; /optional exists
    // only through its graft.
    EXPECT_EQ(names, (std::set<std::string>{
                         "/extra", "/extra/a.txt", "/isolinux.cfg", "/modules", "/modules/keep.mo",
                         "/modules/n=;,.mo", "/modules/new.mo", "/optional", "/optional/x=y.mo",
                         "/rootcopy", "/rootcopy/etc", "/rootcopy/etc/hostname"}));
    fs::remove_all(base);
}

} // namespace
