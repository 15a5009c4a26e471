// KelvraPatch as a user runs it: the real program beside the bspatch bridge, files chosen
// through the real open dialog, Debian's bspatch doing the work, the result compared byte
// for byte with the image that the diff was made from.
#include "Automation.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>

using namespace kelvra::e2e;

namespace {

const std::string kCaption = "Kelvra Patch by the Kelvra team version 1.01";
const std::string kProgramExe = DosPath(KELVRA_BUILD_DIR "/patch/KelvraPatch.exe");
const std::string kBspatchBridge = DosPath(KELVRA_BUILD_DIR "/tools/bridge/bspatch.exe");
// A bspatch.exe that never finishes: its tool writes its Unix process id into the file named
// first (the old image) and sleeps.
const std::string kEndlessBspatch = DosPath(KELVRA_E2E_BIN_DIR "/kelvra_sleep_bridge.exe");
const std::string kScreenshots = DosPath(KELVRA_E2E_BIN_DIR "/screenshots") + "\\";

// A few megabytes that bsdiff has to work for: pseudo-random, reproducible.
std::string OldImageBytes() {
    std::string bytes(3 << 20, '\0');
    uint32_t x = 0x4b454c56;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The next version: changed in places, a block inserted, a tail appended.
std::string NewImageBytes(const std::string& old) {
    std::string bytes = old;
    for (size_t at : {size_t(4096), size_t(700000), size_t(2500000)})
        bytes.replace(at, 16, "Vrel 5.0.7 patch");
    bytes.insert(1 << 20, std::string(50000, 'N'));
    bytes.append(old.substr(100000, 65536));
    return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line, '\n');) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string DoublePercent(const std::string& path) {
    std::string out;
    for (char c : path)
        out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

bool CopyTo(const std::string& from, const std::string& to) {
    return CopyFileW(kelvra::Widen(from).c_str(), kelvra::Widen(to).c_str(), FALSE) != FALSE;
}

// The images and the diff, made once per test program run.
struct Images {
    std::unique_ptr<ScratchFolder> folder;
    std::string oldImage, newImage, diffFile;
};
Images& SharedImages() {
    static Images images = [] {
        Images made;
        made.folder = std::make_unique<ScratchFolder>("kelvra-e2e-images");
        made.oldImage = made.folder->Path() + "vrel-5.0.6.iso";
        made.newImage = made.folder->Path() + "vrel-5.0.7.iso";
        made.diffFile = made.folder->Path() + "vrel-5.0.6-to-5.0.7.bsdiff";
        std::string old = OldImageBytes();
        if (WriteBytes(made.oldImage, old) && WriteBytes(made.newImage, NewImageBytes(old)))
            RunUnix("/usr/bin/bsdiff",
                    {UnixPath(made.oldImage), UnixPath(made.newImage), UnixPath(made.diffFile)});
        return made;
    }();
    return images;
}

// A drive letter mapped in the Wine prefix to a folder, as long as the object lives.
class MappedDrive {
  public:
    explicit MappedDrive(const std::string& folder) {
        // dosdevices/c: is the link of drive C:; the new one goes beside it.
        std::string c = UnixPath("C:\\");
        while (!c.empty() && c.back() == '/')
            c.pop_back();
        const std::string dosdevices = c.substr(0, c.rfind('/') + 1);
        DWORD used = GetLogicalDrives();
        for (char letter = 'P'; letter <= 'Y'; ++letter) {
            if (used & (1u << (letter - 'A')))
                continue;
            std::string link = dosdevices + static_cast<char>(letter - 'A' + 'a') + ":";
            std::string target = UnixPath(folder);
            if (RunUnix("/bin/ln", {"-s", target, link}) == 0) {
                letter_ = letter;
                link_ = link;
            }
            break;
        }
    }
    ~MappedDrive() {
        if (!link_.empty())
            RunUnix("/bin/rm", {"-f", link_});
    }
    char Letter() const { return letter_; }

  private:
    char letter_ = 0;
    std::string link_;
};

// Makes the prefix report Windows 98 to every program of one name while it lives.
class Windows98For {
  public:
    explicit Windows98For(const std::wstring& exeName)
        : key_(L"Software\\Wine\\AppDefaults\\" + exeName) {
        HKEY key;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr) == ERROR_SUCCESS) {
            const wchar_t value[] = L"win98";
            RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           sizeof value);
            RegCloseKey(key);
        }
    }
    ~Windows98For() { RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }

  private:
    std::wstring key_;
};

class PatchE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
        Images& shared = SharedImages();
        ASSERT_TRUE(FileExists(shared.diffFile)) << "bsdiff did not make the diff file";
        images = work.Sub("images");
        oldImage = images + "vrel-5.0.6.iso";
        newImage = images + "vrel-5.0.7.iso";
        diffFile = work.Sub("diffs") + "vrel-5.0.6-to-5.0.7.bsdiff";
        ASSERT_TRUE(CopyTo(shared.oldImage, oldImage));
        ASSERT_TRUE(CopyTo(shared.diffFile, diffFile));
        temp = work.Sub("temp");
    }

    // Lays out a program folder (the program and the bspatch bridge) and starts the program
    // from it, with the temporary folder on C: so that the workspace is C:\KelvraTemp.
    void StartProgram(const std::string& programFolder,
                      const std::string& bspatch = kBspatchBridge) {
        ASSERT_TRUE(CopyTo(kProgramExe, programFolder + "KelvraPatch.exe")) << kProgramExe;
        ASSERT_TRUE(CopyTo(bspatch, programFolder + "bspatch.exe")) << bspatch;
        app =
            Program::Start(programFolder + "KelvraPatch.exe", "", {{"TEMP", temp}, {"TMP", temp}});
        ASSERT_TRUE(app);
        main = app.WaitForWindow(kCaption, Match::Exact, "KelvraWindow");
        ASSERT_TRUE(main) << "no main window";
    }
    Window Field(size_t i) const { return main.Find("Edit", i); }
    Window Browse(size_t i) const { return main.Find("Button", "...", i); }
    Window PatchButton() const { return main.Find("Button", "Patch"); }

    void ChooseBoth(const std::string& oldFile, const std::string& diff) {
        ASSERT_TRUE(ChooseFile(app, Browse(0), oldFile));
        ASSERT_TRUE(WaitFor([&] { return Field(0).Text() == oldFile; })) << Field(0).Text();
        ASSERT_TRUE(ChooseFile(app, Browse(1), diff));
    }

    // Presses "Patch" and reads the message at the end of the run.
    MessageBoxView Patch() {
        EXPECT_TRUE(PatchButton().Click());
        return app.WaitForMessageBox(240000);
    }

    void Close() {
        ASSERT_TRUE(main.Find("Button", "Close").Click());
        EXPECT_TRUE(app.WaitForExit()) << "Close must end the program";
    }

    std::vector<std::string> BatchLines() const {
        return Lines(ReadBytes("C:\\KelvraTemp\\PatchISO.bat").value_or(""));
    }

    ScratchFolder work{"kelvra-e2e-patch"};
    std::string images, oldImage, newImage, diffFile, temp;
    Program app;
    Window main;
};

TEST_F(PatchE2eTest, PatchesAnImageChosenThroughTheBrowseDialogs) {
    // A program folder whose name a batch file could misread.
    const std::string programFolder = work.Sub("Kelvra Patch 100% & co");
    StartProgram(programFolder);
    EXPECT_FALSE(PatchButton().Enabled());

    ChooseBoth(oldImage, diffFile);
    ASSERT_TRUE(WaitFor([&] { return Field(2).Text() == newImage; })) << Field(2).Text();
    EXPECT_EQ(Field(1).Text(), diffFile);
    EXPECT_TRUE(PatchButton().Enabled());
    EXPECT_TRUE(SaveScreenshot(main, kScreenshots + "patch-files-chosen.png", true));

    MessageBoxView end = Patch();
    ASSERT_TRUE(end);
    EXPECT_EQ(end.caption, "Kelvra creator");
    EXPECT_EQ(end.text, "File " + oldImage + " successfully patched!");
    EXPECT_EQ(end.icon, MessageIcon::Information) << ToString(end.icon);
    EXPECT_EQ(end.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(SaveScreenshot(end.window, kScreenshots + "patch-success.png", true));
    EXPECT_TRUE(end.Press("OK"));

    std::optional<std::string> made = ReadBytes(newImage);
    ASSERT_TRUE(made) << "no new image";
    EXPECT_TRUE(*made == ReadBytes(SharedImages().newImage)) << "the new image differs";

    std::vector<std::string> lines = BatchLines();
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[3],
              "REM ## This batch file is created by Kelvra Patch                             ##");
    EXPECT_EQ(lines[29], "CD /D \"" + DoublePercent(programFolder) + "\"");
    EXPECT_EQ(lines[30],
              "\"bspatch.exe\" \"" + oldImage + "\" \"" + newImage + "\" \"" + diffFile + "\"");
    EXPECT_TRUE(PatchButton().Enabled());
    Close();
}

TEST_F(PatchE2eTest, ADiffFileForAnotherImageIsRefused) {
    const std::string otherImage = work.Sub("other") + "VREL-5.0.6.iso";
    ASSERT_TRUE(CopyTo(oldImage, otherImage));
    StartProgram(work.Sub("program"));

    ChooseBoth(otherImage, diffFile);
    MessageBoxView refusal = app.WaitForMessageBox();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal.caption, "Kelvra Patch");
    EXPECT_EQ(refusal.text, "This patch file doesn't seems to be for " + otherImage);
    EXPECT_EQ(refusal.icon, MessageIcon::Error) << ToString(refusal.icon);
    EXPECT_EQ(refusal.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(SaveScreenshot(refusal.window, kScreenshots + "patch-refused.png", true));
    EXPECT_TRUE(refusal.Press("OK"));

    EXPECT_TRUE(WaitFor([&] { return Field(1).Text().empty(); })) << Field(1).Text();
    EXPECT_EQ(Field(2).Text(), "");
    EXPECT_FALSE(PatchButton().Enabled());
    Close();
}

TEST_F(PatchE2eTest, ACorruptDiffFileEndsInAnErrorNotInSuccess) {
    const std::string corrupt = work.Sub("corrupt") + "vrel-5.0.6-to-5.0.7.bsdiff";
    ASSERT_TRUE(WriteBytes(corrupt, "BSDIFF40 but nothing that bspatch can use"));
    StartProgram(work.Sub("program"));

    ChooseBoth(oldImage, corrupt);
    ASSERT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));
    MessageBoxView end = Patch();
    ASSERT_TRUE(end);
    EXPECT_EQ(end.caption, "Kelvra Patch");
    EXPECT_EQ(end.text, "The new image " + newImage +
                            " was not created.\r\nPlease check the old image and the diff file.");
    EXPECT_EQ(end.icon, MessageIcon::Error) << ToString(end.icon);
    EXPECT_TRUE(SaveScreenshot(end.window, kScreenshots + "patch-failed.png", true));
    EXPECT_TRUE(end.Press("OK"));
    EXPECT_FALSE(FileExists(newImage));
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
        std::string pid;
        EXPECT_TRUE(WaitFor([&] {
            pid = ReadBytes(oldImage).value_or("");
            return pid.size() < 16 && !pid.empty() && pid.back() == '\n';
        })) << "bspatch did not start";
        if (pid.empty())
            return {};
        pid.pop_back();
        return DosPath("/proc/" + pid);
    }
};

TEST_F(PatchE2eRunningTest, CloseDuringARunEndsBspatchAndThenTheProgram) {
    const std::string tool = StartEndlessRun();
    ASSERT_TRUE(FileExists(tool));
    EXPECT_FALSE(PatchButton().Enabled()) << "Patch during the run";
    EXPECT_EQ(ProcessesNamed("bspatch.exe").size(), 1u);

    ASSERT_TRUE(main.Find("Button", "Close").Click());
    ASSERT_TRUE(app.WaitForExit());
    EXPECT_EQ(app.ExitCode(), 0u);
    EXPECT_TRUE(ProcessesNamed("bspatch.exe").empty());
    EXPECT_TRUE(WaitFor([&] { return !FileExists(tool); })) << "bspatch's tool still runs";
}

TEST_F(PatchE2eRunningTest, ClosingByTheTitleBarLeavesARunningBspatchAlone) {
    const std::string tool = StartEndlessRun();
    ASSERT_TRUE(FileExists(tool));
    ASSERT_TRUE(main.Close());
    ASSERT_TRUE(app.WaitForExit()) << "the program must end while bspatch runs";
    std::vector<DWORD> left = ProcessesNamed("bspatch.exe");
    EXPECT_EQ(left.size(), 1u);
    EXPECT_TRUE(FileExists(tool));
    // Ours to clean up now.
    for (DWORD pid : left) {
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
        ScratchFolder drive("kelvra-e2e-drive");
        MappedDrive mapped(drive.Path());
        ASSERT_NE(mapped.Letter(), 0) << "no drive letter could be mapped";
        const std::string programFolder = std::string(1, mapped.Letter()) + ":\\Kelvra\\";
        ASSERT_TRUE(CreateDirectoryW(kelvra::Widen(programFolder).c_str(), nullptr));
        std::optional<Windows98For> win98;
        if (windows98)
            win98.emplace(L"KelvraPatch.exe");
        DeleteFileW(kelvra::Widen(newImage).c_str());

        StartProgram(programFolder);
        ChooseBoth(oldImage, diffFile);
        ASSERT_TRUE(WaitFor([&] { return PatchButton().Enabled(); }));
        MessageBoxView end = Patch();
        ASSERT_TRUE(end);
        EXPECT_EQ(end.text, "File " + oldImage + " successfully patched!");
        EXPECT_TRUE(end.Press("OK"));
        EXPECT_TRUE(ReadBytes(newImage) == ReadBytes(SharedImages().newImage));

        std::vector<std::string> lines = BatchLines();
        std::vector<std::string> expected;
        if (windows98)
            expected = {std::string(1, mapped.Letter()) + ":", "CD \"" + programFolder + "\""};
        else
            expected = {"CD /D \"" + programFolder + "\""};
        ASSERT_EQ(lines.size(), 30u + expected.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 29, lines.end() - 1), expected);
        Close();
    }
}

} // namespace
