// KelvraPatch as a user runs it: the real program beside the bspatch bridge, files chosen
// through the real open dialog, Debian's bspatch doing the work, the result compared byte
// for byte with the image that the diff was made from.
#include "Automation.h"
#include "MappedDrive.h"
#include "common/Unicode.h"

#include "common/Sha256.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>

using namespace kelvra::e2e;

namespace {

// The main window is looked up by this exact caption (Match::Exact in StartProgram), so any change
// to the title text makes every test fail at start-up with "no main window".
const std::string kCaption = "Kelvra Patch by the Kelvra team version 1.01";
const std::string kProgramExe = DosPath(KELVRA_BUILD_DIR "/patch/KelvraPatch.exe");
// StartProgram copies this bridge beside the program under the name bspatch.exe, because the batch
// file changes into the program folder and runs "bspatch.exe" from there.
const std::string kBspatchBridge = DosPath(KELVRA_BUILD_DIR "/tools/bridge/bspatch.exe");
// A bspatch.exe that never finishes: its tool writes its Unix process id into the new file
// (bspatch's second argument) and sleeps.
const std::string kEndlessBspatch =
    DosPath(KELVRA_E2E_BIN_DIR "/kelvra_partial_bspatch_bridge.exe");
// Where bspatch writes until the run has succeeded.
std::string PartialOf(const std::string& newImage) {
    // Appends a fixed suffix, e.g. "D:\images\vrel-5.0.7.iso" becomes
    // "D:\images\vrel-5.0.7.iso.kelvra-part"; the tests expect this file gone after success and
    // after a bspatch failure, and kept only when the checksum check fails.
    return newImage + ".kelvra-part";
}
// Ends in a backslash so that screenshot file names can be appended directly; SetUp creates the
// folder on each test, and that call fails harmlessly once it exists.
const std::string kScreenshots = DosPath(KELVRA_E2E_BIN_DIR "/screenshots") + "\\";

// A few megabytes that bsdiff has to work for: pseudo-random, reproducible.
std::string OldImageBytes() {
    // 3 << 20 is 3,145,728 bytes; NewImageBytes edits offsets up to 2,500,016, which must stay
    // inside this length.
    std::string bytes(3 << 20, '\0');
    // A fixed seed makes every run produce the same bytes, so the shared diff and the expected
    // image are reproducible.
    uint32_t x = 0x4b454c56;
    for (char& c : bytes) {
        // A linear congruential step; arithmetic wraps modulo 2^32 because x is a uint32_t.
        x = x * 1664525u + 1013904223u;
        // Only the top byte of the 32-bit state becomes output, since the low bits of such a
        // generator repeat after short cycles.
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The next version: changed in places, a block inserted, a tail appended.
std::string NewImageBytes(const std::string& old) {
    std::string bytes = old;
    // "Vrel 5.0.7 patch" is exactly 16 characters, so each replace overwrites 16 bytes without
    // changing the length.
    for (size_t at : {size_t(4096), size_t(700000), size_t(2500000)})
        bytes.replace(at, 16, "Vrel 5.0.7 patch");
    // Inserting 50,000 bytes at 1,048,576 comes after the first two replacements and before the
    // third, so the text written at 2,500,000 ends up at 2,550,000 in the result.
    bytes.insert(1 << 20, std::string(50000, 'N'));
    // Appends a 65,536-byte copy taken from offset 100,000; the final size is 3,145,728 + 50,000 +
    // 65,536 = 3,261,264 bytes.
    bytes.append(old.substr(100000, 65536));
    return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Splitting on '\n' and dropping one trailing '\r' lets CRLF batch lines compare equal to
    // plain strings; text ending in '\n' yields no extra empty line, and empty text yields no
    // lines.
    for (std::string line; std::getline(in, line, '\n');) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string DoublePercent(const std::string& path) {
    std::string out;
    // Each '%' becomes "%%", the way a batch file writes a literal percent sign; "Kelvra Patch
    // 100% & co" becomes "Kelvra Patch 100%% & co".
    for (char c : path)
        out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

bool CopyTo(const std::string& from, const std::string& to) {
    // Passing FALSE for the fail-if-exists flag lets a copy overwrite an existing destination; the
    // BOOL result is turned into bool.
    return CopyFileW(kelvra::Widen(from).c_str(), kelvra::Widen(to).c_str(), FALSE) != FALSE;
}

// The images and the diff, made once per test program run.
struct Images {
    // Holding the folder through a pointer keeps the scratch folder alive for as long as the
    // static Images object exists.
    std::unique_ptr<ScratchFolder> folder;
    std::string oldImage, newImage, diffFile;
};
Images& SharedImages() {
    // A function-local static set up by a lambda: the images and the diff are made on the first
    // call only, and every later test reuses them.
    static Images images = [] {
        Images made;
        made.folder = std::make_unique<ScratchFolder>("kelvra-e2e-images");
        made.oldImage = made.folder->Path() + "vrel-5.0.6.iso";
        made.newImage = made.folder->Path() + "vrel-5.0.7.iso";
        made.diffFile = made.folder->Path() + "vrel-5.0.6-to-5.0.7.bsdiff";
        std::string old = OldImageBytes();
        // If either write fails, bsdiff is skipped and no diff file exists, so every test then
        // stops at the FileExists check in SetUp instead of failing here.
        if (WriteBytes(made.oldImage, old) && WriteBytes(made.newImage, NewImageBytes(old)))
            RunUnix("/usr/bin/bsdiff",
                    {UnixPath(made.oldImage), UnixPath(made.newImage), UnixPath(made.diffFile)});
        return made;
    }();
    return images;
}

// Makes the prefix report Windows 98 to every program of one name while it lives.
class Windows98For {
  public:
    // The key is Software\Wine\AppDefaults\<exe name> under HKEY_CURRENT_USER; its "Version" value
    // sets the system version the prefix reports to that program.
    explicit Windows98For(const std::wstring& exeName)
        : key_(L"Software\\Wine\\AppDefaults\\" + exeName) {
        HKEY key;
        // If the key cannot be created nothing is written, and the program then runs under the
        // default version.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr) == ERROR_SUCCESS) {
            const wchar_t value[] = L"win98";
            // sizeof value counts the terminating null, which the stored REG_SZ data must include.
            RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           sizeof value);
            RegCloseKey(key);
        }
    }
    // Deletes the whole key, so a later start of the same program sees the default version again.
    ~Windows98For() { RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }

  private:
    std::wstring key_;
};

class PatchE2eTest : public ::testing::Test {
  protected:
    // Each test works on its own copies of the shared old image and diff, so a test that
    // overwrites, locks or renames files cannot change the originals that results are compared
    // with.
    void SetUp() override {
        CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
        Images& shared = SharedImages();
        // A missing diff means bsdiff failed when SharedImages first ran; every test stops here.
        ASSERT_TRUE(FileExists(shared.diffFile)) << "bsdiff did not make the diff file";
        images = work.Sub("images");
        oldImage = images + "vrel-5.0.6.iso";
        newImage = images + "vrel-5.0.7.iso";
        // The diff sits in a different folder from the old image, while the proposed result
        // (newImage) is in the old image's folder.
        diffFile = work.Sub("diffs") + "vrel-5.0.6-to-5.0.7.bsdiff";
        ASSERT_TRUE(CopyTo(shared.oldImage, oldImage));
        ASSERT_TRUE(CopyTo(shared.diffFile, diffFile));
        // StartProgram passes this folder as TEMP and TMP, so a test that wants another value must
        // assign temp before calling it.
        temp = work.Sub("temp");
    }

    // Lays out a program folder (the program and the bspatch bridge) and starts the program
    // from it, with the temporary folder on C: so that the workspace is C:\KelvraTemp.
    void StartProgram(const std::string& programFolder,
                      const std::string& bspatch = kBspatchBridge) {
        // The program and the bridge are copied side by side; the bspatch parameter lets the
        // running tests put the never-ending bridge there instead.
        ASSERT_TRUE(CopyTo(kProgramExe, programFolder + "KelvraPatch.exe")) << kProgramExe;
        ASSERT_TRUE(CopyTo(bspatch, programFolder + "bspatch.exe")) << bspatch;
        app =
            Program::Start(programFolder + "KelvraPatch.exe", "", {{"TEMP", temp}, {"TMP", temp}});
        ASSERT_TRUE(app);
        // The window class is given as well as the caption, which the first file's test leaves
        // empty.
        main = app.WaitForWindow(kCaption, Match::Exact, "KelvraWindow");
        ASSERT_TRUE(main) << "no main window";
    }
    // Looked up again on each call; as the tests use them, edit 0 is the old image, 1 the diff and
    // 2 the result, and button i is the browse button beside edit i.
    Window Field(size_t i) const { return main.Find("Edit", i); }
    Window Browse(size_t i) const { return main.Find("Button", "...", i); }
    Window PatchButton() const { return main.Find("Button", "Patch"); }

    void ChooseBoth(const std::string& oldFile, const std::string& diff) {
        ASSERT_TRUE(ChooseFile(app, Browse(0), oldFile));
        // The old image must be in place before the diff is chosen, because choosing the diff is
        // checked against it and fills in the result field.
        ASSERT_TRUE(WaitFor([&] { return Field(0).Text() == oldFile; })) << Field(0).Text();
        // Callers wait for the result field or the Patch button themselves; this helper does not.
        ASSERT_TRUE(ChooseFile(app, Browse(1), diff));
    }

    // Presses "Patch" and reads the message at the end of the run.
    MessageBoxView Patch() {
        EXPECT_TRUE(PatchButton().Click());
        // Allows 240,000 ms, four minutes, for bspatch to work through the 3 MiB image before the
        // closing message appears.
        return app.WaitForMessageBox(240000);
    }

    void Close() {
        // Presses the window's own Close button; closing by the title bar behaves differently
        // while bspatch runs, as a later test shows.
        ASSERT_TRUE(main.Find("Button", "Close").Click());
        EXPECT_TRUE(app.WaitForExit()) << "Close must end the program";
    }

    std::vector<std::string> BatchLines() const {
        // The batch file is always read from C:\KelvraTemp whatever TEMP says; a missing file
        // reads as empty text and so gives no lines, which the size checks then report.
        return Lines(ReadBytes("C:\\KelvraTemp\\PatchISO.bat").value_or(""));
    }

    // Test makes a new fixture for each test, so each test gets its own scratch folder.
    ScratchFolder work{"kelvra-e2e-patch"};
    std::string images, oldImage, newImage, diffFile, temp;
    Program app;
    Window main;
};

// The real bspatch's result against a SHA256SUMS published beside the diff file: a matching
// one is named, a wrong one fails the run and leaves the result under its temporary name,
// none is said.
TEST_F(PatchE2eTest, TheResultIsCheckedAgainstAPublishedChecksum) {
    StartProgram(work.Sub("Kelvra"));
    const std::optional<std::string> wanted = ReadBytes(SharedImages().newImage);
    ASSERT_TRUE(wanted);
    kelvra::Sha256 hash;
    hash.Update(*wanted);
    // The hex digest of the expected image, the value the program should report for a correct run.
    const std::string good = hash.HexFinal();
    // 64 characters, the length of a SHA-256 hex digest, so the line has the right shape but a
    // wrong value.
    const std::string bad(64, 'e');
    const std::string sums = work.Sub("diffs") + "SHA256SUMS";
    struct Case {
        const char* what;
        std::optional<std::string> sumsText;
        std::string tail; // of a success; empty for a failure
    } cases[] = {
        {"matching", good + "  vrel-5.0.7.iso\n", "Verified against " + sums + "."},
        {"wrong", bad + "  vrel-5.0.7.iso\n", ""},
        {"none", std::nullopt,
         "The new image was not verified: no checksum file was found beside the diff file or "
         "the new image."},
    };
    ChooseBoth(oldImage, diffFile);
    // The result name comes from the diff name and lands in the old image's folder:
    // "vrel-5.0.6-to-5.0.7.bsdiff" beside nothing gives images\vrel-5.0.7.iso.
    ASSERT_TRUE(WaitFor([&] { return Field(2).Text() == newImage; })) << Field(2).Text();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the sums file, the result and the partial file before each case makes each run
        // start with no result, so no replace question comes up.
        DeleteFileW(kelvra::Widen(sums).c_str());
        DeleteFileW(kelvra::Widen(newImage).c_str());
        DeleteFileW(kelvra::Widen(PartialOf(newImage)).c_str());
        if (c.sumsText) {
            // The text follows the sha256sum layout, digest, two spaces, file name; the "none"
            // case writes no file at all.
            ASSERT_TRUE(WriteBytes(sums, *c.sumsText));
        }
        // After the previous case's message is dismissed, Patch becomes enabled again; waiting for
        // it keeps the next click from being lost.
        ASSERT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));
        MessageBoxView end = Patch();
        ASSERT_TRUE(end);
        if (!c.tail.empty()) {
            // On success the message carries the digest and then the case's own tail about where
            // the checksum came from.
            EXPECT_EQ(end.text, "File " + oldImage + " successfully patched!\r\nSHA-256: " + good +
                                    "\r\n" + c.tail);
            EXPECT_TRUE(ReadBytes(newImage) == wanted);
        } else {
            EXPECT_EQ(end.text, "The new image " + newImage +
                                    " was not created.\r\nIts SHA-256 does not match " + sums +
                                    ":\r\nexpected " + bad + ",\r\nfound    " + good +
                                    ".\r\nThe file is kept as " + PartialOf(newImage) +
                                    ".\r\nPlease check the old image and the diff file.");
            EXPECT_EQ(end.icon, MessageIcon::Error);
            EXPECT_FALSE(FileExists(newImage));
            // The partial file holds exactly the expected bytes: bspatch succeeded and only the
            // comparison with the bad digest failed.
            EXPECT_TRUE(ReadBytes(PartialOf(newImage)) == wanted);
        }
        EXPECT_TRUE(end.Press("OK"));
    }
    // The "wrong" case leaves its partial file behind; it is removed before closing.
    DeleteFileW(kelvra::Widen(PartialOf(newImage)).c_str());
    Close();
}

TEST_F(PatchE2eTest, PatchesAnImageChosenThroughTheBrowseDialogs) {
    // A program folder whose name a batch file could misread.
    const std::string programFolder = work.Sub("Kelvra Patch 100% & co");
    StartProgram(programFolder);
    // Patch stays disabled until both files have been chosen.
    EXPECT_FALSE(PatchButton().Enabled());

    ChooseBoth(oldImage, diffFile);
    ASSERT_TRUE(WaitFor([&] { return Field(2).Text() == newImage; })) << Field(2).Text();
    EXPECT_EQ(Field(1).Text(), diffFile);
    EXPECT_TRUE(PatchButton().Enabled());
    EXPECT_TRUE(SaveScreenshot(main, kScreenshots + "patch-files-chosen.png", true));

    MessageBoxView end = Patch();
    ASSERT_TRUE(end);
    EXPECT_EQ(end.caption, "Kelvra creator");
    // rfind with position 0 tests only whether the text starts with this prefix; the digest that
    // follows is not compared.
    EXPECT_EQ(end.text.rfind("File " + oldImage + " successfully patched!\r\nSHA-256: ", 0), 0u) << end.text;
    EXPECT_EQ(end.icon, MessageIcon::Information) << ToString(end.icon);
    EXPECT_EQ(end.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(SaveScreenshot(end.window, kScreenshots + "patch-success.png", true));
    EXPECT_TRUE(end.Press("OK"));

    std::optional<std::string> made = ReadBytes(newImage);
    ASSERT_TRUE(made) << "no new image";
    EXPECT_TRUE(*made == ReadBytes(SharedImages().newImage)) << "the new image differs";

    // After success the partial file has been renamed to the result, so nothing is left under its
    // name.
    EXPECT_FALSE(FileExists(PartialOf(newImage)));

    std::vector<std::string> lines = BatchLines();
    // The batch file has 33 lines; the last four are the change of folder, the bspatch call and
    // two status lines.
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines[3],
              "REM ## This batch file is created by Kelvra Patch                             ##");
    // CD /D also switches the drive; the program folder is percent-doubled inside the batch file,
    // while the "&" and the spaces are safe within the quotes.
    EXPECT_EQ(lines[29], "CD /D \"" + DoublePercent(programFolder) + "\"");
    const std::string log = "\"C:\\KelvraTemp\\PatchISO.log\"";
    // bspatch writes to the partial name, never to the result directly, and both its output
    // streams go to the log.
    EXPECT_EQ(lines[30], "\"bspatch.exe\" \"" + oldImage + "\" \"" + PartialOf(newImage) + "\" \"" +
                             diffFile + "\" >" + log + " 2>&1");
    // IF ERRORLEVEL 1 holds for any exit code of 1 or above, so exactly one of these two lines
    // appends a status to the log.
    EXPECT_EQ(lines[31], "IF ERRORLEVEL 1 ECHO Kelvra status: bspatch.exe FAILED>> " + log);
    EXPECT_EQ(lines[32], "IF NOT ERRORLEVEL 1 ECHO Kelvra status: bspatch.exe OK>> " + log);
    EXPECT_TRUE(PatchButton().Enabled());
    Close();
}

// With the temporary folder on a network path both the program and its bspatch bridge work
// in the system drive's workspace; the bridge used to fail there with a misleading message.
TEST_F(PatchE2eTest, PatchesWithTheTemporaryFolderOnANetworkPath) {
    // A UNC path on a host that does not exist, set before StartProgram so that it reaches TEMP
    // and TMP.
    temp = "\\\\kelvra-nowhere\\share\\tmp";
    StartProgram(work.Sub("program"));
    ChooseBoth(oldImage, diffFile);
    ASSERT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));
    MessageBoxView end = Patch();
    ASSERT_TRUE(end);
    EXPECT_EQ(end.text.rfind("File " + oldImage + " successfully patched!\r\nSHA-256: ", 0), 0u) << end.text;
    EXPECT_TRUE(end.Press("OK"));
    std::optional<std::string> made = ReadBytes(newImage);
    ASSERT_TRUE(made) << "no new image";
    EXPECT_TRUE(*made == ReadBytes(SharedImages().newImage)) << "the new image differs";
    // Reading 33 lines from C:\KelvraTemp shows the workspace moved there despite the network
    // TEMP.
    EXPECT_EQ(BatchLines().size(), 33u) << "the workspace is C:\\KelvraTemp";
    Close();
}

TEST_F(PatchE2eTest, ADiffFileForAnotherImageIsRefused) {
    // Its content is a copy of the right old image, so the refusal rests on the name alone, which
    // differs from the diff's prefix only in letter case.
    const std::string otherImage = work.Sub("other") + "VREL-5.0.6.iso";
    ASSERT_TRUE(CopyTo(oldImage, otherImage));
    StartProgram(work.Sub("program"));

    ChooseBoth(otherImage, diffFile);
    // The refusal appears as soon as the diff is chosen, before Patch is pressed.
    MessageBoxView refusal = app.WaitForMessageBox();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal.caption, "Kelvra Patch");
    EXPECT_EQ(refusal.text, "This patch file doesn't seems to be for " + otherImage);
    EXPECT_EQ(refusal.icon, MessageIcon::Error) << ToString(refusal.icon);
    EXPECT_EQ(refusal.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(SaveScreenshot(refusal.window, kScreenshots + "patch-refused.png", true));
    EXPECT_TRUE(refusal.Press("OK"));

    // After OK the diff field is emptied and no result is proposed, so Patch stays disabled.
    EXPECT_TRUE(WaitFor([&] { return Field(1).Text().empty(); })) << Field(1).Text();
    EXPECT_EQ(Field(2).Text(), "");
    EXPECT_FALSE(PatchButton().Enabled());
    Close();
}

// bspatch's own reason reaches the message, and a file already at the result's name is still
// there byte for byte after the failure.
TEST_F(PatchE2eTest, ACorruptDiffFileEndsInAnErrorWithBspatchsReason) {
    const std::string corrupt = work.Sub("corrupt") + "vrel-5.0.6-to-5.0.7.bsdiff";
    // The text starts with bsdiff's "BSDIFF40" magic but is no usable patch, so bspatch gets past
    // the magic and then reports a corrupt patch.
    ASSERT_TRUE(WriteBytes(corrupt, "BSDIFF40 but nothing that bspatch can use"));
    StartProgram(work.Sub("program"));

    ChooseBoth(oldImage, corrupt);
    ASSERT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));
    // Runs first with no result and then with an existing one, where the replace question must
    // come before bspatch runs.
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "with an existing result" : "no result yet");
        const std::string earlier = "an earlier vrel-5.0.7.iso that must survive";
        if (existing) {
            ASSERT_TRUE(WriteBytes(newImage, earlier));
        }
        ASSERT_TRUE(PatchButton().Click());
        MessageBoxView end = app.WaitForMessageBox(240000);
        ASSERT_TRUE(end);
        if (existing) {
            EXPECT_EQ(end.text,
                      "The file " + newImage + " already exists.\r\nDo you want to replace it?");
            EXPECT_TRUE(end.Press("Yes"));
            ASSERT_TRUE(WaitFor([&] { return !end.window; }));
            end = app.WaitForMessageBox(240000);
            ASSERT_TRUE(end);
        }
        EXPECT_EQ(end.caption, "Kelvra Patch");
        EXPECT_EQ(end.text, "The new image " + newImage +
                                " was not created.\r\nbspatch: Corrupt patch\r\nPlease check the "
                                "old image and the diff file.");
        EXPECT_EQ(end.icon, MessageIcon::Error) << ToString(end.icon);
        EXPECT_TRUE(SaveScreenshot(end.window, kScreenshots + "patch-failed.png", true));
        EXPECT_TRUE(end.Press("OK"));
        ASSERT_TRUE(WaitFor([&] { return !end.window; }));
        if (existing) {
            // bspatch only ever wrote under the partial name, so the earlier result survives the
            // failure unchanged.
            EXPECT_EQ(ReadBytes(newImage), earlier);
        } else {
            EXPECT_FALSE(FileExists(newImage));
        }
        // The failed run's partial file is removed in both passes.
        EXPECT_FALSE(FileExists(PartialOf(newImage)));
        EXPECT_TRUE(ReadBytes(oldImage) == ReadBytes(SharedImages().oldImage));
    }
    Close();
}

// A file of the user's that bears bspatch's temporary name: a failing run leaves it as it was
// (it used to be deleted without a question).
TEST_F(PatchE2eTest, AFailingRunLeavesAUsersFileOfTheTemporaryName) {
    const std::string corrupt = work.Sub("corrupt") + "vrel-5.0.6-to-5.0.7.bsdiff";
    ASSERT_TRUE(WriteBytes(corrupt, "BSDIFF40 but nothing that bspatch can use"));
    const std::string users = PartialOf(newImage);
    // A file of the user's sits at the exact name bspatch would write to before the run begins.
    ASSERT_TRUE(WriteBytes(users, "the user's notes"));
    StartProgram(work.Sub("program"));
    ChooseBoth(oldImage, corrupt);
    ASSERT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));
    ASSERT_TRUE(PatchButton().Click());
    MessageBoxView end = app.WaitForMessageBox(240000);
    ASSERT_TRUE(end);
    EXPECT_EQ(end.text.rfind("The new image " + newImage + " was not created.", 0), 0u) << end.text;
    EXPECT_TRUE(end.Press("OK"));
    ASSERT_TRUE(WaitFor([&] { return !end.window; }));
    EXPECT_EQ(ReadBytes(users), "the user's notes");
    // The file name with "2" appended must not be left behind after the failure.
    EXPECT_FALSE(FileExists(users + "2")) << "the run's own file is gone";
    EXPECT_FALSE(FileExists(newImage));
    Close();
}

// An existing result is replaced only when the user says so, and only by a finished image.
TEST_F(PatchE2eTest, AnExistingResultIsReplacedOnlyAfterYes) {
    StartProgram(work.Sub("program"));
    const std::string earlier = "an earlier vrel-5.0.7.iso";
    ASSERT_TRUE(WriteBytes(newImage, earlier));
    ChooseBoth(oldImage, diffFile);
    ASSERT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));

    ASSERT_TRUE(PatchButton().Click());
    // The question comes when Patch is pressed, before anything runs.
    MessageBoxView question = app.WaitForMessageBox();
    ASSERT_TRUE(question);
    EXPECT_EQ(question.caption, "Kelvra Patch");
    EXPECT_EQ(question.text,
              "The file " + newImage + " already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(question.icon, MessageIcon::Question) << ToString(question.icon);
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_TRUE(SaveScreenshot(question.window, kScreenshots + "patch-replace.png", true));
    EXPECT_TRUE(question.Press("No"));
    ASSERT_TRUE(WaitFor([&] { return !question.window; }));
    // No: nothing ran, nothing changed, and "Patch" can be pressed again.
    EXPECT_TRUE(PatchButton().Enabled());
    EXPECT_EQ(ReadBytes(newImage), earlier);
    EXPECT_FALSE(FileExists(PartialOf(newImage)));
    // No dialog of the program is left open after answering No.
    EXPECT_TRUE(app.Dialogs().empty());

    ASSERT_TRUE(PatchButton().Click());
    question = app.WaitForMessageBox();
    ASSERT_TRUE(question);
    EXPECT_TRUE(question.Press("Yes"));
    ASSERT_TRUE(WaitFor([&] { return !question.window; }));
    MessageBoxView end = app.WaitForMessageBox(240000);
    ASSERT_TRUE(end);
    EXPECT_EQ(end.text.rfind("File " + oldImage + " successfully patched!\r\nSHA-256: ", 0), 0u) << end.text;
    EXPECT_TRUE(end.Press("OK"));
    // After Yes the result holds the finished image, and the partial name is free again.
    EXPECT_TRUE(ReadBytes(newImage) == ReadBytes(SharedImages().newImage));
    EXPECT_FALSE(FileExists(PartialOf(newImage)));
    Close();
}

// A diff whose name makes the result the old image itself is refused before anything runs.
TEST_F(PatchE2eTest, AResultThatIsTheOldImageIsRefused) {
    // The diff name maps the result onto vrel-5.0.6.iso, which is the old image's own path, as the
    // next wait confirms.
    const std::string sameDiff = work.Sub("same") + "vrel-5.0.6-to-5.0.6.bsdiff";
    ASSERT_TRUE(CopyTo(diffFile, sameDiff));
    StartProgram(work.Sub("program"));
    ChooseBoth(oldImage, sameDiff);
    ASSERT_TRUE(WaitFor([&] { return Field(2).Text() == oldImage; })) << Field(2).Text();
    ASSERT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));
    ASSERT_TRUE(PatchButton().Click());
    MessageBoxView refusal = app.WaitForMessageBox();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal.caption, "Kelvra Patch");
    EXPECT_EQ(refusal.text, "The result " + oldImage +
                                " is the old image itself.\r\nPlease choose another name for the "
                                "result; the old image is needed to patch.");
    EXPECT_EQ(refusal.icon, MessageIcon::Error) << ToString(refusal.icon);
    EXPECT_TRUE(refusal.Press("OK"));
    ASSERT_TRUE(WaitFor([&] { return !refusal.window; }));
    // The refusal comes before bspatch starts, so the old image is unchanged and no partial file
    // was made.
    EXPECT_TRUE(ReadBytes(oldImage) == ReadBytes(SharedImages().oldImage));
    EXPECT_FALSE(FileExists(PartialOf(oldImage)));
    Close();
}

// A result folder that cannot be written: the message gives bspatch's reason.
TEST_F(PatchE2eTest, AReadOnlyTargetFolderNamesTheCause) {
    const std::string target = work.Sub("locked");
    const std::string lockedOld = target + "vrel-5.0.6.iso";
    ASSERT_TRUE(CopyTo(oldImage, lockedOld));
    // The old image is copied in before the folder is locked, so it can still be read while
    // nothing new can be written there.
    UnwritableFolder locked(target);
    if (!locked.Made())
        GTEST_SKIP() << "chattr cannot make a folder unwritable here";
    StartProgram(work.Sub("program"));
    ChooseBoth(lockedOld, diffFile);
    ASSERT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));
    MessageBoxView end = Patch();
    ASSERT_TRUE(end);
    EXPECT_EQ(end.caption, "Kelvra Patch");
    const std::string head = "The new image " + target + "vrel-5.0.7.iso was not created.\r\n";
    const std::string hint = "\r\nPlease check the old image and the diff file.";
    // Makes sure the reason between head and hint is non-empty and that the substr bounds below
    // are valid.
    ASSERT_GT(end.text.size(), head.size() + hint.size()) << end.text;
    EXPECT_EQ(end.text.substr(0, head.size()), head);
    EXPECT_EQ(end.text.substr(end.text.size() - hint.size()), hint);
    const std::string reason =
        end.text.substr(head.size(), end.text.size() - head.size() - hint.size());
    EXPECT_NE(reason.find("vrel-5.0.7.iso.kelvra-part"), std::string::npos) << reason;
    // "not permitted" is part of the system's text for a denied operation, as bspatch reports it
    // when it cannot create the partial file.
    EXPECT_NE(reason.find("not permitted"), std::string::npos) << reason;
    EXPECT_TRUE(SaveScreenshot(end.window, kScreenshots + "patch-read-only.png", true));
    EXPECT_TRUE(end.Press("OK"));
    Close();
}

class PatchE2eRunningTest : public PatchE2eTest {
  protected:
    // Starts a run with a bspatch.exe that does not end; returns the path under which its
    // Unix tool shows in /proc.
    std::string StartEndlessRun() {
        StartProgram(work.Sub("program"), kEndlessBspatch);
        ChooseBoth(oldImage, diffFile);
        EXPECT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));
        EXPECT_TRUE(PatchButton().Click());
        // Returns the /proc path of the bridge's Unix tool, read from the partial file it writes.
        return ToolOf(PartialOf(newImage));
    }
    // The tool writes its process id into its partial file.
    static std::string ToolOf(const std::string& partial) {
        std::string pid;
        EXPECT_TRUE(WaitFor([&] {
            pid = ReadBytes(partial).value_or("");
            // Accepts the content only once it is short and ends in '\n', so a half-written
            // process id is not taken.
            return pid.size() < 16 && !pid.empty() && pid.back() == '\n';
        })) << "bspatch did not start";
        if (pid.empty())
            return {};
        pid.pop_back();
        // E.g. "4242\n" becomes the DOS form of "/proc/4242", which exists only while that process
        // lives.
        return DosPath("/proc/" + pid);
    }
};

TEST_F(PatchE2eRunningTest, CloseDuringARunEndsBspatchAndThenTheProgram) {
    const std::string tool = StartEndlessRun();
    ASSERT_TRUE(FileExists(tool));
    // Patch stays disabled while a run is under way.
    EXPECT_FALSE(PatchButton().Enabled()) << "Patch during the run";
    EXPECT_EQ(ProcessesNamed("bspatch.exe").size(), 1u);
    ASSERT_TRUE(FileExists(PartialOf(newImage)));

    ASSERT_TRUE(main.Find("Button", "Close").Click());
    ASSERT_TRUE(app.WaitForExit());
    // Closing during a run still ends the program with exit code 0.
    EXPECT_EQ(app.ExitCode(), 0u);
    // The program ends its own bspatch.exe and that process's Unix tool, so both vanish.
    EXPECT_TRUE(ProcessesNamed("bspatch.exe").empty());
    EXPECT_TRUE(WaitFor([&] { return !FileExists(tool); })) << "bspatch's tool still runs";
    // No partial file, no result, and the old image as it was.
    EXPECT_FALSE(FileExists(PartialOf(newImage)));
    EXPECT_FALSE(FileExists(newImage));
    EXPECT_TRUE(ReadBytes(oldImage) == ReadBytes(SharedImages().oldImage));
}

// Two windows, each with a run of its own: Close in one ends its run and leaves the other's.
TEST_F(PatchE2eRunningTest, CloseInOneWindowEndsOnlyItsOwnRun) {
    const std::string firstTool = StartEndlessRun();
    ASSERT_TRUE(FileExists(firstTool));

    // A second program folder with its own old image, but the same diff and the same TEMP as the
    // first.
    const std::string otherFolder = work.Sub("other program");
    ASSERT_TRUE(CopyTo(kProgramExe, otherFolder + "KelvraPatch.exe"));
    ASSERT_TRUE(CopyTo(kEndlessBspatch, otherFolder + "bspatch.exe"));
    const std::string otherImages = work.Sub("other images");
    const std::string otherOld = otherImages + "vrel-5.0.6.iso";
    const std::string otherNew = otherImages + "vrel-5.0.7.iso";
    ASSERT_TRUE(CopyTo(oldImage, otherOld));
    Program other =
        Program::Start(otherFolder + "KelvraPatch.exe", "", {{"TEMP", temp}, {"TMP", temp}});
    ASSERT_TRUE(other);
    std::vector<Window> windows;
    ASSERT_TRUE(WaitFor([&] {
        windows = other.TopWindows();
        // The second program's first top window must carry the caption before its browse buttons
        // are used.
        return !windows.empty() && windows[0].Text() == kCaption;
    }));
    Window otherMain = windows[0];
    ASSERT_TRUE(ChooseFile(other, otherMain.Find("Button", "...", 0), otherOld));
    ASSERT_TRUE(ChooseFile(other, otherMain.Find("Button", "...", 1), diffFile));
    ASSERT_TRUE(WaitFor([&] { return otherMain.Find("Edit", 2).Text() == otherNew; }));
    ASSERT_TRUE(otherMain.Find("Button", "Patch").Click());
    const std::string otherTool = ToolOf(PartialOf(otherNew));
    ASSERT_TRUE(FileExists(otherTool));
    // Both runs are alive at once: two bspatch.exe processes.
    EXPECT_EQ(ProcessesNamed("bspatch.exe").size(), 2u);

    ASSERT_TRUE(main.Find("Button", "Close").Click());
    ASSERT_TRUE(app.WaitForExit());
    EXPECT_TRUE(WaitFor([&] { return !FileExists(firstTool); })) << "the first run's tool runs";
    EXPECT_FALSE(FileExists(PartialOf(newImage)));
    // The other window and its run go on, with nothing said.
    EXPECT_TRUE(other.Running());
    EXPECT_TRUE(FileExists(otherTool));
    // Only the first window's bspatch.exe is gone; the second's still counts as one.
    EXPECT_EQ(ProcessesNamed("bspatch.exe").size(), 1u);
    EXPECT_TRUE(FileExists(PartialOf(otherNew)));
    EXPECT_TRUE(other.Dialogs().empty());

    ASSERT_TRUE(otherMain.Find("Button", "Close").Click());
    ASSERT_TRUE(other.WaitForExit());
    EXPECT_TRUE(WaitFor([&] { return !FileExists(otherTool); }));
    EXPECT_FALSE(FileExists(PartialOf(otherNew)));
}

TEST_F(PatchE2eRunningTest, ClosingByTheTitleBarLeavesARunningBspatchAlone) {
    const std::string tool = StartEndlessRun();
    ASSERT_TRUE(FileExists(tool));
    // Closing by the title bar lets the program end but leaves its bspatch.exe running.
    ASSERT_TRUE(main.Close());
    ASSERT_TRUE(app.WaitForExit()) << "the program must end while bspatch runs";
    std::vector<DWORD> left = ProcessesNamed("bspatch.exe");
    EXPECT_EQ(left.size(), 1u);
    EXPECT_TRUE(FileExists(tool));
    // Ours to clean up now.
    for (DWORD pid : left) {
        // SYNCHRONIZE lets the handle be waited on, so the stray bspatch.exe is gone before later
        // tests count processes of that name.
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
    EXPECT_TRUE(WaitFor([&] { return !FileExists(tool); }));
}

// The workspace (C:\KelvraTemp) and the program folder on different drives: PatchISO.bat must
// change the drive too, in the form that each Windows family understands.
TEST_F(PatchE2eTest, WorksWithTheProgramFolderOnAnotherDrive) {
    for (bool windows98 : {false, true}) {
        SCOPED_TRACE(windows98 ? "Windows 98" : "NT family");
        // Each pass makes a fresh folder and maps it to a drive letter of its own.
        ScratchFolder drive("kelvra-e2e-drive");
        MappedDrive mapped(drive.Path());
        ASSERT_NE(mapped.Letter(), 0) << "no drive letter could be mapped";
        const std::string programFolder = std::string(1, mapped.Letter()) + ":\\Kelvra\\";
        ASSERT_TRUE(CreateDirectoryW(kelvra::Widen(programFolder).c_str(), nullptr));
        // Held in an optional so the registry setting exists only for the Windows 98 pass and is
        // removed when the loop body ends.
        std::optional<Windows98For> win98;
        if (windows98)
            win98.emplace(L"KelvraPatch.exe");
        // Removes the first pass's result so the second pass is not stopped by the replace
        // question.
        DeleteFileW(kelvra::Widen(newImage).c_str());

        StartProgram(programFolder);
        ChooseBoth(oldImage, diffFile);
        ASSERT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));
        MessageBoxView end = Patch();
        ASSERT_TRUE(end);
        EXPECT_EQ(end.text.rfind("File " + oldImage + " successfully patched!\r\nSHA-256: ", 0), 0u) << end.text;
        EXPECT_TRUE(end.Press("OK"));
        EXPECT_TRUE(ReadBytes(newImage) == ReadBytes(SharedImages().newImage));

        std::vector<std::string> lines = BatchLines();
        std::vector<std::string> expected;
        if (windows98)
            expected = {std::string(1, mapped.Letter()) + ":", "CD \"" + programFolder + "\""};
        else
            expected = {"CD /D \"" + programFolder + "\""};
        // The NT form adds one line (33 in all), the Windows 98 form two (34).
        ASSERT_EQ(lines.size(), 32u + expected.size());
        // The lines from index 29 up to the last three are the folder change alone; the last three
        // are the bspatch call and its status lines.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 29, lines.end() - 3), expected);
        Close();
    }
}

} // namespace
