// The checksum files published beside a diff file or an image: their formats, and which of
// them KelvraPatch finds for its result.
#include "patch/ChecksumFiles.h"
#include "patch/PatchNaming.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::patch {
namespace {

// Digests of "" and "abc", the one upper-cased as some publishers write them.
const std::string kShaA = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const std::string kShaB = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// An upper-case copy of kShaB. A digest read in this form must come back as kShaB, in lower case.
const std::string kShaBUpper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
const std::string kMd5A = "d41d8cd98f00b204e9800998ecf8427e";
const std::string kMd5B = "900150983cd24fb0d6963f7d28e17f72";

// DigestFromChecksumText finds, in sum-tool text, the digest of the given kind for the named file.
// The name is compared by its last path part in any letter case, ignoring a leading ./ or folder
// parts. A byte order mark and # comment lines are skipped, and a leading backslash marks an
// escaped name whose doubled backslashes still separate folders. With singleFile set, a bare
// digest counts, and so does a lone entry under any name. With several entries, one must name the
// file.
TEST(DigestFromChecksumText, ReadsTheFormatsOfTheSumTools) {
    struct Case {
        const char* what;
        std::string text;
        DigestKind kind;
        bool singleFile;
        std::optional<std::string> expected;
    };
    // From the empty line on, every case must give nothing: a wrong length or kind, a non-hex
    // digit, foreign text, a bare digest in a list, or entries naming only other files.
    const Case cases[] = {
        {"text mode", kShaB + "  vrel-5.0.7.iso\n", DigestKind::Sha256, false, kShaB},
        {"binary mark", kShaB + " *vrel-5.0.7.iso\n", DigestKind::Sha256, false, kShaB},
        {"no line end", kShaB + "  vrel-5.0.7.iso", DigestKind::Sha256, false, kShaB},
        {"upper-case digits", kShaBUpper + "  vrel-5.0.7.iso\n", DigestKind::Sha256, false, kShaB},
        {"CR LF, ours second", kShaA + "  vrel-5.0.6.iso\r\n" + kShaB + "  vrel-5.0.7.iso\r\n",
         DigestKind::Sha256, false, kShaB},
        {"comments and blank lines",
         "# SHA-256 of the release\r\n\r\n#" + kShaA + "  vrel-5.0.7.iso\n" + kShaB +
             "  vrel-5.0.7.iso\n",
         DigestKind::Sha256, false, kShaB},
        {"leading ./", kShaB + "  ./vrel-5.0.7.iso\n", DigestKind::Sha256, false, kShaB},
        {"folder part", kShaB + "  images/5.0/vrel-5.0.7.iso\n", DigestKind::Sha256, false, kShaB},
        {"Windows folder part", kShaB + " *images\\vrel-5.0.7.iso\r\n", DigestKind::Sha256, false,
         kShaB},
        {"letter case of the name", kShaB + "  VREL-5.0.7.ISO\n", DigestKind::Sha256, false, kShaB},
        {"escaped name", "\\" + kShaB + "  images\\\\vrel-5.0.7.iso\n", DigestKind::Sha256, false,
         kShaB},
        {"byte order mark", "\xEF\xBB\xBF" + kShaB + "  vrel-5.0.7.iso\r\n", DigestKind::Sha256,
         false, kShaB},
        {"BSD style", "SHA256 (vrel-5.0.7.iso) = " + kShaB + "\n", DigestKind::Sha256, false,
         kShaB},
        {"BSD style without blanks", "SHA256(vrel-5.0.7.iso)= " + kShaB + "\n", DigestKind::Sha256,
         false, kShaB},
        {"BSD style MD5", "MD5 (vrel-5.0.7.iso) = " + kMd5B + "\n", DigestKind::Md5, false, kMd5B},
        {"md5sum", kMd5A + "  vrel-5.0.6.iso\n" + kMd5B + "  vrel-5.0.7.iso\n", DigestKind::Md5,
         false, kMd5B},
        {"a bare digest in a file of its own", kShaB + "\r\n", DigestKind::Sha256, true, kShaB},
        {"a file of its own whose entry names the image under another name",
         kShaB + "  download.iso\n", DigestKind::Sha256, true, kShaB},
        {"a file of its own with two entries takes the one naming the image",
         kShaA + "  vrel-5.0.6.iso\n" + kShaB + "  vrel-5.0.7.iso\n", DigestKind::Sha256, true,
         kShaB},

        {"a list naming other files only",
         kShaA + "  vrel-5.0.6.iso\n" + kShaB + "  vrel-5.0.7.iso.bak\n", DigestKind::Sha256, false,
         std::nullopt},
        {"a bare digest in a list names nothing", kShaB + "\n", DigestKind::Sha256, false,
         std::nullopt},
        {"a file of its own with two entries for other files",
         kShaA + "  a.iso\n" + kShaB + "  b.iso\n", DigestKind::Sha256, true, std::nullopt},
        {"one digit short", kShaB.substr(1) + "  vrel-5.0.7.iso\n", DigestKind::Sha256, false,
         std::nullopt},
        {"one digit more", kShaB + "0  vrel-5.0.7.iso\n", DigestKind::Sha256, true, std::nullopt},
        {"an MD5 in a SHA-256 file", kMd5B + "  vrel-5.0.7.iso\n", DigestKind::Sha256, true,
         std::nullopt},
        {"a SHA-256 in an MD5 file", kShaB + "  vrel-5.0.7.iso\n", DigestKind::Md5, true,
         std::nullopt},
        {"BSD SHA-256 line in an MD5 file", "SHA256 (vrel-5.0.7.iso) = " + kShaB + "\n",
         DigestKind::Md5, false, std::nullopt},
        {"not a hex digit", kShaB.substr(1) + "g  vrel-5.0.7.iso\n", DigestKind::Sha256, true,
         std::nullopt},
        {"a web page saved under the name", "<html><body>Not found: vrel-5.0.7.iso</body></html>\n",
         DigestKind::Sha256, true, std::nullopt},
        {"empty", "", DigestKind::Sha256, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wanted name is the same for every case. c.kind fixes the digest length at 64 hex
        // digits for SHA-256 and 32 for MD5, which is why a digest of the other kind is rejected.
        EXPECT_EQ(DigestFromChecksumText(c.text, c.kind, "vrel-5.0.7.iso", c.singleFile),
                  c.expected);
    }
}

// FindExpectedDigests looks for .sha256 and .md5 files named after the result, and for lists such
// as SHA256SUMS and MD5SUMS. It searches the diff file's folder first, then the result's folder.
// Each hit keeps its kind, lower-case hex and source path. A .sha256 file may hold a bare digest,
// but a list must name the result. A file named after the old image is never looked at.
TEST(FindExpectedDigests, LooksBesideTheDiffFileAndBesideTheResult) {
    const std::string result = "D:\\Images\\vrel-5.0.7.iso";
    const std::string diff = "E:\\Downloads\\vrel-5.0.6-to-5.0.7.bsdiff";
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<ExpectedDigest> expected;
    };
    const Case cases[] = {
        {"nothing published", {{"E:\\Downloads\\vrel-5.0.6.iso.sha256", kShaA + "\n"}}, {}},
        {".sha256 beside the result",
         {{"D:\\Images\\vrel-5.0.7.iso.sha256", kShaB + "  vrel-5.0.7.iso\n"}},
         {{DigestKind::Sha256, kShaB, "D:\\Images\\vrel-5.0.7.iso.sha256"}}},
        {".sha256 beside the diff file",
         {{"E:\\Downloads\\vrel-5.0.7.iso.sha256", kShaB + "\n"}},
         {{DigestKind::Sha256, kShaB, "E:\\Downloads\\vrel-5.0.7.iso.sha256"}}},
        {".sha256 and .md5, both checked",
         {{"E:\\Downloads\\vrel-5.0.7.iso.sha256", kShaB + " *vrel-5.0.7.iso\n"},
          {"E:\\Downloads\\vrel-5.0.7.iso.md5", kMd5B + "  vrel-5.0.7.iso\n"}},
         {{DigestKind::Sha256, kShaB, "E:\\Downloads\\vrel-5.0.7.iso.sha256"},
          {DigestKind::Md5, kMd5B, "E:\\Downloads\\vrel-5.0.7.iso.md5"}}},
        {"lists naming the result",
         {{"E:\\Downloads\\SHA256SUMS",
           kShaA + "  vrel-5.0.6.iso\n" + kShaB + "  vrel-5.0.7.iso\n"},
          {"D:\\Images\\MD5SUMS", kMd5B + "  ./vrel-5.0.7.iso\n"}},
         {{DigestKind::Sha256, kShaB, "E:\\Downloads\\SHA256SUMS"},
          {DigestKind::Md5, kMd5B, "D:\\Images\\MD5SUMS"}}},
        {"lists naming other files only",
         {{"E:\\Downloads\\SHA256SUMS", kShaA + "  vrel-5.0.6.iso\n"},
          {"D:\\Images\\MD5SUMS", kMd5A + "  vrel-5.0.6.iso\n"}},
         {}},
        {"a digest of the wrong length",
         {{"E:\\Downloads\\vrel-5.0.7.iso.sha256", kMd5B + "  vrel-5.0.7.iso\n"},
          {"D:\\Images\\vrel-5.0.7.iso.md5", kShaB + "  vrel-5.0.7.iso\n"}},
         {}},
        {"the diff file's folder first, then the result's",
         {{"D:\\Images\\vrel-5.0.7.iso.sha256", kShaA + "\n"},
          {"E:\\Downloads\\SHA256SUMS", kShaB + "  vrel-5.0.7.iso\n"}},
         {{DigestKind::Sha256, kShaB, "E:\\Downloads\\SHA256SUMS"},
          {DigestKind::Sha256, kShaA, "D:\\Images\\vrel-5.0.7.iso.sha256"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two lambdas stand in for the file system: the first says whether a path exists, the
        // second returns its text.
        const auto found = FindExpectedDigests(
            result, diff, [&](const std::string& path) { return c.files.count(path) > 0; },
            // at() throws for a file that is not there: only files that are there are read.
            [&](const std::string& path) -> std::optional<std::string> {
                return c.files.at(path);
            });
        // The vectors are compared whole, so order matters. The diff file's folder comes before
        // the result's, and in these cases SHA-256 comes before MD5.
        EXPECT_EQ(found, c.expected);
    }
}

// When the diff file and the result share a folder, even one spelled in another letter case, that
// folder is searched only once. There are four existence checks in all, and the same file is never
// reported twice.
TEST(FindExpectedDigests, OneFolderIsSearchedOnceHoweverItIsSpelled) {
    const std::map<std::string, std::string> files = {
        {"D:\\Images\\vrel-5.0.7.iso.sha256", kShaB + "\n"}};
    for (const std::string diff :
         {"D:\\Images\\vrel-5.0.6-to-5.0.7.bsdiff", "d:\\IMAGES\\vrel-5.0.6-to-5.0.7.bsdiff"}) {
        SCOPED_TRACE(diff);
        int looks = 0;
        const auto found = FindExpectedDigests(
            "D:\\Images\\vrel-5.0.7.iso", diff,
            [&](const std::string& path) {
                ++looks;
                // The system finds a name whatever its letter case.
                for (const auto& [name, text] : files)
                    if (SamePath(name, path))
                        return true;
                return false;
            },
            [&](const std::string&) -> std::optional<std::string> { return kShaB + "\n"; });
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].hex, kShaB);
        EXPECT_EQ(looks, 4);
    }
}

// A reader returning nullopt makes the search pass over that file and go on. The .md5 beside the
// result is still found, and its bare digest is accepted because it is a file of its own.
TEST(FindExpectedDigests, AFileThatCannotBeReadIsPassedOver) {
    const auto found = FindExpectedDigests(
        "D:\\Images\\vrel-5.0.7.iso", "E:\\vrel-5.0.6-to-5.0.7.bsdiff",
        [](const std::string& path) {
            return path == "E:\\vrel-5.0.7.iso.sha256" || path == "D:\\Images\\vrel-5.0.7.iso.md5";
        },
        [](const std::string& path) -> std::optional<std::string> {
            if (path == "E:\\vrel-5.0.7.iso.sha256")
                return std::nullopt;
            return kMd5B + "\n";
        });
    EXPECT_EQ(found, (std::vector<ExpectedDigest>{
                         {DigestKind::Md5, kMd5B, "D:\\Images\\vrel-5.0.7.iso.md5"}}));
}

} // namespace
} // namespace kelvra::patch
