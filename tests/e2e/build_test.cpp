// The build page as a user meets it: the real wizard with the real bridges over the mounted
// sample image. A new name that is the source in another spelling is refused; a close request
// while mkisofs writes ends the program without a verdict and leaves the user's files as they
// were (Mkisofs.exe is then a bridge whose tool never finishes its image).
#include "Automation.h"
#include "WizardFixture.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

using namespace kelvra::e2e;

namespace {

const std::string kStalledMkisofs =
    DosPath(KELVRA_E2E_BIN_DIR "/kelvra_stalled_mkisofs_bridge.exe");

// The files of a folder whose names begin with the given text.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& start) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(kelvra::Widen(folder + start + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(kelvra::Narrow(found.cFileName));
    while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

class BuildEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        exe_ = folder_.Path() + "KelvraRazoviv.exe";
        ASSERT_TRUE(
            AssembleProgramFolder(folder_.Path(), {"Mkisofs.exe", "FileDisk.exe", "INSTDRVW.EXE"}));
        // Its presence shows "Burn this ISO" once an image is mounted; nothing is burnt here.
        ASSERT_TRUE(WriteBytes(folder_.Path() + "cdrecord.exe", "stand-in"));
        ASSERT_TRUE(driver_.Ready());
        image_ = folder_.Sub("Vrel images") + "Vrel Sample Image.iso";
        ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(image_), "5"}), 0);
        sourceBytes_ = ReadBytes(image_).value_or("");
        ASSERT_FALSE(sourceBytes_.empty());
        CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
    }
    void TearDown() override {
        app_.Terminate();
        Program umount = Program::Start(folder_.Path() + "FileDisk.exe", "/umount");
        umount.WaitForExit(60000);
    }

    // Starts the wizard, mounts the sample image and goes on to "Create Kelvra"; returns the
    // new-name field.
    Window OpenBuildPage() {
        app_ = Program::Start(exe_);
        main_ = app_.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
        Window next = main_.Find("Button", "&Next >");
        if (!main_ || !next.Click() ||
            !WaitFor([&] { return main_.Find("Button", "Mount").Visible(); }) ||
            !main_.Find("Button", "ISO-Default").Click() ||
            !WaitFor([&] { return main_.Find("Button", "Mount").Enabled(); }) ||
            !ChooseFile(app_, main_.Find("Button", "...", 0), image_) ||
            !main_.Find("Button", "Mount").Click() ||
            !WaitFor([&] { return main_.Find("Button", "Burn this ISO").Visible(); }, 120000))
            return Window();
        for (const char* page :
             {"Add modules", "Remove modules", "Modify boot options", "Create Kelvra"})
            if (!next.Click() || !WaitFor([&] { return ShownPage(main_).Text() == page; }, 60000))
                return Window();
        for (const Window& edit : ShownPage(main_).Children("Edit"))
            if (edit.Visible() && !(GetWindowLongW(edit.Handle(), GWL_STYLE) & ES_MULTILINE))
                return edit;
        return Window();
    }
    // Presses Create ISO and returns the first box that is not the size warning.
    MessageBoxView CreateIso() {
        if (!WaitFor([&] { return main_.Find("Button", "Create ISO").Enabled(); }) ||
            !main_.Find("Button", "Create ISO").Click())
            return MessageBoxView();
        MessageBoxView box = app_.WaitForMessageBox(120000);
        if (box && box.text.rfind("New ISO size is about ", 0) == 0) {
            box.Press("OK");
            WaitFor([&] { return !box.window; });
            box = app_.WaitForMessageBox(120000);
        }
        return box;
    }

    ScratchFolder folder_{"kelvra-e2e-build"};
    std::string exe_, image_, sourceBytes_;
    FileDiskDriverStandIn driver_; // removed after TearDown has unmounted
    Program app_;
    Window main_;
};

TEST_F(BuildEndToEnd, TheSourceImageInAnotherSpellingIsRefused) {
    Window name = OpenBuildPage();
    ASSERT_TRUE(name);
    std::string upper = image_;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    ASSERT_TRUE(name.SetText(upper));
    MessageBoxView box = CreateIso();
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Please select a different ISO filename\r\nSource and destination file "
                        "should be different");
    EXPECT_EQ(box.icon, MessageIcon::Information);
    ASSERT_TRUE(box.Press("OK"));
    EXPECT_TRUE(WaitFor([&] { return name.Text().empty(); }));
    EXPECT_EQ(ReadBytes(image_), sourceBytes_);
    EXPECT_TRUE(
        FilesStartingWith(folder_.Sub("Vrel images"), "Vrel Sample Image.iso.kelvra").empty());
}

TEST_F(BuildEndToEnd, CloseWhileMkisofsWritesEndsWithoutAVerdictAndKeepsTheUsersFiles) {
    ASSERT_TRUE(CopyFileTo(kStalledMkisofs, folder_.Path() + "Mkisofs.exe"));
    Window name = OpenBuildPage();
    ASSERT_TRUE(name);
    const std::string built = folder_.Path() + "kelvra.iso";
    ASSERT_TRUE(WriteBytes(built, "the image of last week"));
    ASSERT_TRUE(name.SetText(built));
    MessageBoxView question = CreateIso();
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text, built + " already exists. Overwrite this file?");
    ASSERT_TRUE(question.Press("Yes"));
    const std::string part = built + ".kelvra-part";
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(part).value_or("").size() == 4096; }, 60000));
    EXPECT_EQ(ReadBytes(built), "the image of last week");
    // Neither the name nor Create ISO can be used while it runs.
    EXPECT_FALSE(name.Enabled());
    EXPECT_FALSE(main_.Find("Button", "Create ISO").Enabled());

    ASSERT_TRUE(main_.Find("Button", "Cancel").Click());
    MessageBoxView box = app_.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Close the Kelvra creator wizard?");
    ASSERT_TRUE(box.Press("Yes"));
    // No "Couldn't create" holds the program open.
    EXPECT_TRUE(app_.WaitForExit(60000));
    EXPECT_TRUE(WaitFor([&] { return !FileExists(part); }));
    EXPECT_EQ(ReadBytes(built), "the image of last week");
    EXPECT_EQ(FilesStartingWith(folder_.Path(), "kelvra.iso"),
              (std::vector<std::string>{"kelvra.iso"}));
    EXPECT_EQ(ReadBytes(image_), sourceBytes_);
}

TEST_F(BuildEndToEnd, AFullDiskFailsWithMkisofsReasonAndKeepsTheUsersImage) {
    // A FAT file system of 256 KiB in user space: the new image (about 400 KB) cannot fit.
    const std::string small = folder_.Sub("small disk");
    std::string mountPoint = UnixPath(small);
    if (!mountPoint.empty() && mountPoint.back() == '/')
        mountPoint.pop_back();
    const std::string fat = UnixPath(folder_.Path()) + "small.img";
    ASSERT_EQ(RunUnix("/bin/sh", {"-c", "mkfs.fat -C \"$0\" 256 >/dev/null && "
                                        "fusefat -o rw+ \"$0\" \"$1\" </dev/null >/dev/null 2>&1",
                                  fat, mountPoint}),
              0);
    struct Unmount {
        std::string at;
        ~Unmount() { RunUnix("/bin/sh", {"-c", "fusermount -u \"$0\"", at}); }
    } unmount{mountPoint};
    const std::string built = small + "kelvra.iso";
    const std::string lastWeek(20000, 'k');
    ASSERT_TRUE(WriteBytes(built, lastWeek));

    Window name = OpenBuildPage();
    ASSERT_TRUE(name);
    ASSERT_TRUE(name.SetText(built));
    MessageBoxView question = CreateIso();
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text, built + " already exists. Overwrite this file?");
    ASSERT_TRUE(question.Press("Yes"));
    MessageBoxView verdict = app_.WaitForMessageBox(180000);
    ASSERT_TRUE(verdict);
    // mkisofs's own words stand between the two lines of the message.
    const std::string head = "Couldn't create " + built + ".\n\r";
    EXPECT_EQ(verdict.text.rfind(head, 0), 0u) << verdict.text;
    EXPECT_NE(verdict.text.find("genisoimage: ", head.size()), std::string::npos);
    EXPECT_NE(verdict.text.find("cannot fwrite"), std::string::npos) << verdict.text;
    EXPECT_NE(verdict.text.find("\n\rPlease check the CreateISO.log file for details"),
              std::string::npos);
    EXPECT_EQ(verdict.icon, MessageIcon::Error);
    ASSERT_TRUE(verdict.Press("OK"));
    // The user's image byte for byte, and nothing of the failed run beside it.
    EXPECT_TRUE(WaitFor([&] { return !FileExists(built + ".kelvra-part"); }));
    EXPECT_EQ(ReadBytes(built), lastWeek);
    EXPECT_EQ(FilesStartingWith(small, "kelvra.iso"), (std::vector<std::string>{"kelvra.iso"}));
    EXPECT_EQ(ReadBytes(image_), sourceBytes_);
}

} // namespace
