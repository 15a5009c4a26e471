// The patch program's window in-process: the enabling rule, the diff file check and the
// derived name, the browse buttons, the layout, the run and its verdict, and "Close".
#include "common/PathText.h"
#include "common/RunStatus.h"
#include "common/Sha256.h"
#include "common/Md5.h"
#include "common_test_support.h"
#include "patch/PatchBatch.h"
#include "patch/PatchMainForm.h"
#include "patch/PatchNaming.h"
#include "support/Keys.h"
#include "support/Drop.h"
#include "support/Pump.h"
#include "support/TestPrompter.h"
#include "ui/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace kelvra;
using patch::TMainForm;

namespace {

class TestForm : public TMainForm {
  public:
    using TMainForm::TMainForm;
    void OnDestroyed() override {} // the test's loop is not the program's
};

// Sets an environment variable of the test process until the end of the scope.
class EnvironmentGuard {
  public:
    EnvironmentGuard(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t buffer[32768];
        DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
        if (n)
            previous_ = std::wstring(buffer, n);
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~EnvironmentGuard() {
        SetEnvironmentVariableW(name_, previous_ ? previous_->c_str() : nullptr);
    }

  private:
    const wchar_t* name_;
    std::optional<std::wstring> previous_;
};

std::string Sha256Of(const std::string& bytes) {
    Sha256 hash;
    hash.Update(bytes);
    return hash.HexFinal();
}

// The success message when no checksum is published: the new image's SHA-256 and that.
std::string Unverified(const std::string& oldImage, const std::string& newContent) {
    return "File " + oldImage + " successfully patched!\r\nSHA-256: " + Sha256Of(newContent) +
           "\r\nThe new image was not verified: no checksum file was found beside the diff "
           "file or the new image.";
}

class PatchFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::Application::Instance().Initialize();
        form = std::make_unique<TestForm>(programFolder + "KelvraPatch.exe");
        form->EndStartedProcesses = [this] {
            ended.push_back("started processes");
            partialAtEnd = partialWatched.empty() ? std::nullopt : test::ReadBytes(partialWatched);
        };
        form->EndProgram = [this] { ended.push_back("program"); };
        form->RunBatch = [this](const std::string& batchFile) {
            ++runs;
            ranBatch = batchFile;
            if (onRun)
                onRun();
            // As the batch file does after bspatch: its status, unless the fake gave one.
            const std::string log = batchFile.substr(0, batchFile.size() - 4) + ".log";
            const std::string text = test::ReadBytes(log).value_or("");
            if (text.find("Kelvra status:") == std::string::npos)
                test::WriteBytes(log, text + kelvra::StatusLine(patch::kBspatchTool, true) + "\r\n");
        };
        form->Initialize();
    }
    void TearDown() override {
        // A run must have ended before the form goes.
        EXPECT_TRUE(test::PumpUntil([&] { return !form->JvThreadRunBatch.Running(); }));
        form.reset();
    }
    bool PatchEnabled() const { return form->JvXPButtonPatch.Enabled(); }
    // Fills the three fields through the change handlers, as choosing the files does.
    void Choose(const std::string& oldImage, const std::string& diffFile) {
        form->JvFilenameOld.SetFileName(oldImage);
        form->JvFilenamePatch.SetFileName(diffFile);
    }

    test::TestPrompter prompts;
    const std::string programFolder = R"(C:\Program Files\Kelvra\)";
    std::unique_ptr<TestForm> form;
    std::vector<std::string> ended;
    std::string partialWatched; // a file to look at when processes are ended
    std::optional<std::string> partialAtEnd;
    std::atomic<int> runs{0};
    std::string ranBatch;
    std::function<void()> onRun; // what "bspatch" does, on the worker thread
};

TEST_F(PatchFormTest, PatchIsEnabledExactlyWhenAllThreeNamesAreFilledIn) {
    EXPECT_FALSE(PatchEnabled());
    form->JvFilenameOld.SetFileName(R"(C:\Images\vrel-5.0.6.iso)");
    EXPECT_FALSE(PatchEnabled());
    form->JvFilenamePatch.SetFileName(R"(D:\Diffs\vrel-5.0.6-to-5.0.7.bsdiff)");
    EXPECT_EQ(form->JvFilenameNew.FileName(), R"(C:\Images\vrel-5.0.7.iso)");
    EXPECT_TRUE(PatchEnabled());
    EXPECT_TRUE(prompts.messages.empty());

    form->JvFilenameNew.SetFileName("");
    EXPECT_FALSE(PatchEnabled());
    form->JvFilenameNew.SetFileName(R"(E:\new.iso)");
    EXPECT_TRUE(PatchEnabled());
    // A name without folder never enables "Patch".
    form->JvFilenameNew.SetFileName("new.iso");
    EXPECT_FALSE(PatchEnabled());
    form->JvFilenameNew.SetFileName(R"(E:\new.iso)");
    form->JvFilenameOld.SetFileName("");
    EXPECT_FALSE(PatchEnabled());
}

// Whatever the order of choices, the diff file is checked against the old image that is
// chosen at the moment, and a derived name follows it; a name chosen with the result's
// browse button is kept.
TEST_F(PatchFormTest, OrderOfChoices) {
    const std::string diff = R"(D:\Diffs\vrel-5.0.6-to-5.0.7.bsdiff)";
    // Diff first: no folder yet, so no "Patch"; the old image brings the folder.
    form->JvFilenamePatch.SetFileName(diff);
    EXPECT_FALSE(PatchEnabled());
    form->JvFilenameOld.SetFileName(R"(C:\Images\vrel-5.0.6.iso)");
    EXPECT_EQ(form->JvFilenameNew.FileName(), R"(C:\Images\vrel-5.0.7.iso)");
    EXPECT_TRUE(PatchEnabled());
    // Another old image that fits: the name follows it.
    form->JvFilenameOld.SetFileName(R"(E:\Other\vrel-5.0.6.iso)");
    EXPECT_EQ(form->JvFilenameNew.FileName(), R"(E:\Other\vrel-5.0.7.iso)");
    EXPECT_TRUE(prompts.messages.empty());
    // One that does not: refused as a diff chosen for it would be.
    form->JvFilenameOld.SetFileName(R"(E:\Other\vrel-5.0.5.iso)");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              R"(This patch file doesn't seems to be for E:\Other\vrel-5.0.5.iso)");
    EXPECT_EQ(prompts.messages[0].flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(form->JvFilenamePatch.FileName(), "");
    EXPECT_EQ(form->JvFilenameNew.FileName(), "");
    EXPECT_FALSE(PatchEnabled());

    // A result chosen with its browse button stays when the old image changes.
    prompts.messages.clear();
    form->JvFilenameOld.SetFileName(R"(C:\Images\vrel-5.0.6.iso)");
    form->JvFilenamePatch.SetFileName(diff);
    prompts.fileAnswers = {std::string(R"(F:\Mine\my.iso)")};
    form->JvFilenameNew.BrowseButton().Click();
    EXPECT_EQ(form->JvFilenameNew.FileName(), R"(F:\Mine\my.iso)");
    form->JvFilenameOld.SetFileName(R"(E:\Other\vrel-5.0.6.iso)");
    EXPECT_EQ(form->JvFilenameNew.FileName(), R"(F:\Mine\my.iso)");
    EXPECT_TRUE(PatchEnabled());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PatchFormTest, ADiffFileChosenFirstGivesANameWithoutFolderUntilTheOldImage) {
    form->JvFilenamePatch.SetFileName(R"(D:\Diffs\vrel-5.0.6-to-5.0.7.bsdiff)");
    EXPECT_EQ(form->JvFilenameNew.FileName(), "-5.0.6-to-5.0.7.iso");
    EXPECT_FALSE(PatchEnabled());
    form->JvFilenameOld.SetFileName(R"(C:\Images\vrel-5.0.6.iso)");
    EXPECT_TRUE(PatchEnabled());
}

TEST_F(PatchFormTest, ADiffFileForAnotherImageIsRefusedAndTheFieldEmptied) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(C:\Images\VREL-5.0.6.iso)", R"(C:\Images\vrel-5.0.6-to-5.0.7.bsdiff)"},
        {R"(C:\Images\vrel-5.0.7.iso)", R"(C:\Images\vrel-5.0.6-to-5.0.7.bsdiff)"},
    };
    for (const auto& [oldImage, diffFile] : cases) {
        SCOPED_TRACE(diffFile);
        prompts.messages.clear();
        Choose(oldImage, diffFile);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text,
                  std::string("This patch file doesn't seems to be for ") + oldImage);
        EXPECT_EQ(prompts.messages[0].caption, "Kelvra Patch");
        EXPECT_EQ(prompts.messages[0].flags, UINT(MB_OK | MB_ICONERROR));
        EXPECT_EQ(form->JvFilenamePatch.FileName(), "");
        EXPECT_EQ(form->JvFilenameNew.FileName(), "");
        EXPECT_FALSE(PatchEnabled());
    }
}

// Typed, pasted or dropped names pass the checks the open dialog makes (an existing file of
// the field's filter) and then the diff file's own check; a refused name is not taken.
TEST_F(PatchFormTest, TypedAndDroppedNamesAreCheckedLikeTheDialogsChoice) {
    test::TempFolder folder;
    const std::string dir = folder.path();
    for (const char* name : {"vrel-5.0.6.iso", "vrel-5.0.6-to-5.0.7.bsdiff", "notes.txt",
                             "other-1.0-to-1.1.bsdiff"})
        test::WriteBytes(dir + name, "x");
    enum How { Enter, Drop };
    struct Case {
        ui::FileNameEdit* field;
        How how;
        std::string text;
        std::string taken;   // the field's name afterwards
        std::string message; // empty: none
    };
    ui::FileNameEdit* old = &form->JvFilenameOld;
    ui::FileNameEdit* diff = &form->JvFilenamePatch;
    const Case cases[] = {
        {old, Enter, dir + "missing.iso", "", "The file " + dir + "missing.iso does not exist."},
        {old, Drop, dir + "notes.txt", "",
         "The file " + dir + "notes.txt is not one of the Vrel ISO image file (*.ISO)."},
        {old, Drop, folder.path().substr(0, dir.size() - 1), "",
         dir.substr(0, dir.size() - 1) + " is a folder, not a file."},
        // Pasted with blanks and quotes around it.
        {old, Enter, "  \"" + dir + "vrel-5.0.6.iso\" ", dir + "vrel-5.0.6.iso", ""},
        {diff, Enter, dir + "vrel-5.0.6.iso", "",
         "The file " + dir + "vrel-5.0.6.iso is not one of the Vrel diff files (*.bsdiff)."},
        {diff, Enter, dir + "other-1.0-to-1.1.bsdiff", "",
         "This patch file doesn't seems to be for " + dir + "vrel-5.0.6.iso"},
        {diff, Drop, dir + "vrel-5.0.6-to-5.0.7.bsdiff", dir + "vrel-5.0.6-to-5.0.7.bsdiff", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prompts.messages.clear();
        if (c.how == Enter) {
            c.field->Field().SetText(c.text);
            SendMessageW(c.field->Field().Handle(), WM_KEYDOWN, VK_RETURN, 0);
        } else {
            test::DropFiles(c.field->Field().Handle(), {c.text});
        }
        EXPECT_EQ(c.field->FileName(), c.taken);
        if (c.message.empty()) {
            EXPECT_TRUE(prompts.messages.empty());
        } else {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].text, c.message);
            EXPECT_EQ(prompts.messages[0].caption, "Kelvra Patch");
            EXPECT_EQ(prompts.messages[0].flags, UINT(MB_OK | MB_ICONERROR));
        }
    }
    EXPECT_EQ(form->JvFilenameNew.FileName(), dir + "vrel-5.0.7.iso");
    EXPECT_TRUE(PatchEnabled());

    // Keys alone take nothing: half a name is no choice and brings no message.
    form->JvFilenameOld.Field().SetText(dir + "vrel");
    EXPECT_EQ(form->JvFilenameOld.FileName(), dir + "vrel-5.0.6.iso");
    EXPECT_TRUE(PatchEnabled());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PatchFormTest, BrowseButtonsAskWithTheFieldsFilterAndFolder) {
    // The inputs take typed names too; the result's name comes from its dialog or is derived.
    const std::pair<ui::FileNameEdit*, bool> readOnly[] = {
        {&form->JvFilenameOld, false}, {&form->JvFilenamePatch, false}, {&form->JvFilenameNew, true}};
    for (const auto& [field, expected] : readOnly)
        EXPECT_EQ((GetWindowLongW(field->Field().Handle(), GWL_STYLE) & ES_READONLY) != 0,
                  expected);

    prompts.fileAnswers = {std::string(R"(C:\Images\vrel-5.0.6.iso)"), std::nullopt,
                           std::string(R"(C:\Images\vrel-5.0.6-to-5.0.7.bsdiff)")};
    form->JvFilenameOld.BrowseButton().Click();
    form->JvFilenameOld.BrowseButton().Click(); // cancelled: the name stays
    form->JvFilenamePatch.BrowseButton().Click();
    ASSERT_EQ(prompts.fileRequests.size(), 3u);
    EXPECT_EQ(prompts.fileRequests[0].filter, "Vrel ISO image file (*.ISO)|*.ISO");
    EXPECT_EQ(prompts.fileRequests[0].initialDir, "");
    EXPECT_FALSE(prompts.fileRequests[0].save);
    EXPECT_EQ(prompts.fileRequests[1].initialDir, R"(C:\Images\)");
    EXPECT_EQ(prompts.fileRequests[2].filter, "Vrel diff files (*.bsdiff)|*.bsdiff");
    EXPECT_EQ(form->JvFilenameOld.FileName(), R"(C:\Images\vrel-5.0.6.iso)");
    EXPECT_EQ(form->JvFilenameNew.FileName(), R"(C:\Images\vrel-5.0.7.iso)");
    EXPECT_TRUE(PatchEnabled());

    // The result is a file to be written: a save dialog that offers the derived name and
    // takes a name that does not exist yet (and asks before replacing one that does).
    prompts.fileAnswers = {std::string(R"(C:\Elsewhere\my own.iso)")};
    form->JvFilenameNew.BrowseButton().Click();
    ASSERT_EQ(prompts.fileRequests.size(), 4u);
    EXPECT_EQ(prompts.fileRequests[3].filter, "Vrel ISO image file (*.ISO)|*.ISO");
    EXPECT_EQ(prompts.fileRequests[3].initialDir, R"(C:\Images\)");
    EXPECT_TRUE(prompts.fileRequests[3].save);
    EXPECT_EQ(prompts.fileRequests[3].fileName, "vrel-5.0.7.iso");
    EXPECT_EQ(prompts.fileRequests[3].defaultExt, "ISO");
    EXPECT_EQ(form->JvFilenameNew.FileName(), R"(C:\Elsewhere\my own.iso)");
    EXPECT_TRUE(PatchEnabled());
    // The inputs stay open dialogs: they must exist.
    EXPECT_FALSE(prompts.fileRequests[1].save);
    EXPECT_FALSE(prompts.fileRequests[2].save);
}

TEST_F(PatchFormTest, LayoutAndAnchoring) {
    EXPECT_EQ(form->Caption(), "Kelvra Patch by the Kelvra team version 1.01");
    EXPECT_EQ(form->JvFilenameOld.Hint(), "Hallo");
    RECT client{};
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, ui::Scale(458));
    EXPECT_EQ(client.bottom, ui::Scale(305));
    EXPECT_TRUE(GetWindowLongW(form->Handle(), GWL_STYLE) & WS_THICKFRAME);

    auto rectOf = [&](const ui::Control& c) {
        RECT r{};
        GetWindowRect(c.Handle(), &r);
        MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    auto expectRect = [&](const ui::Control& c, int x, int y, int w, int h, const char* what) {
        RECT r = rectOf(c);
        EXPECT_EQ(r.left, ui::Scale(x)) << what;
        EXPECT_EQ(r.top, ui::Scale(y)) << what;
        EXPECT_EQ(r.right - r.left, ui::Scale(w)) << what;
        EXPECT_EQ(r.bottom - r.top, ui::Scale(h)) << what;
    };
    expectRect(form->JvGroupBox1, 32, 24, 393, 65, "Original");
    expectRect(form->JvGroupBox2, 32, 96, 393, 65, "Diff file");
    expectRect(form->JvGroupBox3, 32, 168, 393, 65, "Result");
    expectRect(form->JvFilenameOld, 48, 48, 361, 21, "old image field");
    expectRect(form->JvFilenamePatch, 48, 120, 361, 21, "diff field");
    expectRect(form->JvFilenameNew, 48, 192, 361, 21, "new image field");
    EXPECT_EQ(rectOf(form->JvXPButtonClose).left, ui::Scale(352));
    EXPECT_EQ(rectOf(form->JvXPButtonPatch).left, ui::Scale(32));
    EXPECT_EQ(form->JvGroupBox1.Text(), "&Original");
    EXPECT_EQ(form->JvXPButtonClose.Text(), "&Close");
    EXPECT_EQ(form->JvXPButtonPatch.Text(), "&Patch");

    // Wider: the boxes and fields stretch, "Close" keeps its distance to the right edge.
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    const int more = 100;
    SetWindowPos(form->Handle(), nullptr, 0, 0, window.right - window.left + more,
                 window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(rectOf(form->JvGroupBox2).right - rectOf(form->JvGroupBox2).left,
              ui::Scale(393) + more);
    RECT field = rectOf(form->JvFilenamePatch);
    EXPECT_EQ(field.right - field.left, ui::Scale(361) + more);
    RECT button{}, edit{};
    GetWindowRect(form->JvFilenamePatch.BrowseButton().Handle(), &button);
    GetWindowRect(form->JvFilenamePatch.Field().Handle(), &edit);
    MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&button), 2);
    EXPECT_EQ(button.right, field.right) << "the browse button moves with the field's end";
    EXPECT_LT(edit.right - edit.left, field.right - field.left);
    EXPECT_EQ(rectOf(form->JvXPButtonClose).left, ui::Scale(352) + more);
    EXPECT_EQ(rectOf(form->JvXPButtonPatch).left, ui::Scale(32));
}

class PatchRunTest : public PatchFormTest {
  protected:
    void SetUp() override {
        PatchFormTest::SetUp();
        images = folder.Sub("Images");
        oldImage = images + "vrel-5.0.6.iso";
        newImage = images + "vrel-5.0.7.iso";
        partial = patch::TemporaryResultName(newImage);
        diffFile = folder.Sub("Diffs") + "vrel-5.0.6-to-5.0.7.bsdiff";
        test::WriteBytes(oldImage, "old image");
        test::WriteBytes(diffFile, "diff");
    }
    // Presses "Patch" and waits for the end-of-run message (a question before it is answered
    // Yes and recorded).
    test::AskedMessage RunToTheEnd() {
        prompts.messages.clear();
        form->JvXPButtonPatch.Click();
        auto ended = [&] {
            return !prompts.messages.empty() &&
                   (prompts.messages.back().flags & MB_TYPEMASK) != MB_YESNO;
        };
        EXPECT_TRUE(test::PumpUntil(ended));
        return ended() ? prompts.messages.back() : test::AskedMessage{};
    }

    // The workspace's log, where the batch sends bspatch's messages.
    static std::string LogFile() {
        wchar_t temp[MAX_PATH];
        GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
        return std::string(1, static_cast<char>(temp[0])) + ":\\KelvraTemp\\PatchISO.log";
    }

    test::TempFolder folder;
    std::string images, oldImage, newImage, partial, diffFile;
};

TEST_F(PatchRunTest, WritesPatchIsoBatInTheWorkspaceAndRunsIt) {
    Choose(oldImage, diffFile);
    ASSERT_EQ(form->JvFilenameNew.FileName(), newImage);
    onRun = [&] { test::WriteBytes(partial, "new image"); };
    test::AskedMessage end = RunToTheEnd();
    EXPECT_EQ(runs, 1);

    wchar_t temp[MAX_PATH];
    GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
    const std::string batch =
        std::string(1, static_cast<char>(temp[0])) + ":\\KelvraTemp\\PatchISO.bat";
    EXPECT_EQ(ranBatch, batch);
    std::string expected;
    for (const std::string& line :
         patch::PatchIsoBatchLines(programFolder, oldImage, partial, diffFile, LogFile(), true))
        expected += line + "\r\n";
    EXPECT_EQ(test::ReadBytes(batch), expected);

    EXPECT_EQ(end.text, Unverified(oldImage, "new image"));
    EXPECT_EQ(end.caption, "Kelvra creator");
    EXPECT_EQ(end.flags, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(test::ReadBytes(newImage), "new image");
    EXPECT_FALSE(test::FileExists(partial));
    EXPECT_TRUE(PatchEnabled());
}

// bspatch writes beside the new image; only a run that succeeded gives its file the new
// image's name, and an existing file of that name is kept until then.
TEST_F(PatchRunTest, TheMessageSaysSuccessOnlyWhenTheRunWroteTheNewImage) {
    const std::string failedLine = kelvra::StatusLine(patch::kBspatchTool, false);
    struct Case {
        const char* what;
        std::optional<std::string> existingBefore; // the new image before the run
        std::function<void(const std::string& partial, const std::string& log)> bspatch;
        std::string reason; // empty: success
    };
    const Case cases[] = {
        {"written", std::nullopt,
         [](const std::string& f, const std::string&) { test::WriteBytes(f, "new"); }, ""},
        {"replacing an older result", std::string("older result"),
         [](const std::string& f, const std::string&) { test::WriteBytes(f, "new"); }, ""},
        {"nothing written", std::nullopt, [](const std::string&, const std::string&) {}, "\r\n"},
        {"nothing written, older result", std::string("older result"),
         [](const std::string&, const std::string&) {}, "\r\n"},
        {"written empty", std::nullopt,
         [](const std::string& f, const std::string&) { test::WriteBytes(f, ""); }, "\r\n"},
        // bspatch said why and failed half-way: its last line is the reason.
        {"failed half-way", std::string("older result"),
         [&](const std::string& f, const std::string& log) {
             test::WriteBytes(f, "half");
             test::WriteBytes(log, "bspatch: reading\r\nbspatch: Corrupt patch\r\n" + failedLine +
                                       "\r\n");
         },
         "\r\nbspatch: Corrupt patch\r\n"},
    };
    Choose(oldImage, diffFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(Widen(newImage).c_str());
        if (c.existingBefore)
            test::WriteBytes(newImage, *c.existingBefore);
        onRun = [&] { c.bspatch(partial, LogFile()); };
        test::AskedMessage end = RunToTheEnd();
        if (c.existingBefore) {
            ASSERT_EQ(prompts.messages.size(), 2u);
            EXPECT_EQ(prompts.messages[0].text,
                      "The file " + newImage + " already exists.\r\nDo you want to replace it?");
            end = prompts.messages[1];
        }
        if (c.reason.empty()) {
            EXPECT_EQ(end.text, Unverified(oldImage, "new"));
            EXPECT_EQ(end.caption, "Kelvra creator");
            EXPECT_EQ(end.flags, UINT(MB_OK | MB_ICONINFORMATION));
            EXPECT_EQ(test::ReadBytes(newImage), "new");
        } else {
            EXPECT_EQ(end.text, "The new image " + newImage + " was not created." + c.reason +
                                    "Please check the old image and the diff file.");
            EXPECT_EQ(end.caption, "Kelvra Patch");
            EXPECT_EQ(end.flags, UINT(MB_OK | MB_ICONERROR));
            EXPECT_EQ(test::ReadBytes(newImage), c.existingBefore);
        }
        EXPECT_FALSE(test::FileExists(partial));
    }
}

// A file of the user's may bear the temporary name: the run writes under the next number,
// and neither a failure nor a success touches the user's file.
TEST_F(PatchRunTest, AUsersFileOfTheTemporaryNameIsNeitherWrittenNorRemoved) {
    const std::string users = partial, numbered = partial + "2";
    test::WriteBytes(users, "the user's own file");
    struct Case {
        const char* what;
        bool written;
    };
    const Case cases[] = {{"a run that fails", false}, {"a run that succeeds", true}};
    Choose(oldImage, diffFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(Widen(newImage).c_str());
        bool existedAtRun = false;
        onRun = [&] {
            existedAtRun = test::FileExists(numbered); // made by the run, for bspatch to fill
            if (c.written)
                test::WriteBytes(numbered, "new");
        };
        test::AskedMessage end = RunToTheEnd();
        EXPECT_TRUE(existedAtRun);
        EXPECT_NE(test::ReadBytes(ranBatch).value_or("").find(kelvra::FileNameOf(numbered) + "\""),
                  std::string::npos)
            << "bspatch is told to write the numbered file";
        EXPECT_EQ(test::ReadBytes(users), "the user's own file");
        EXPECT_FALSE(test::FileExists(numbered));
        EXPECT_EQ(test::ReadBytes(newImage),
                  c.written ? std::optional<std::string>("new") : std::nullopt);
        EXPECT_EQ(end.flags & MB_ICONMASK, UINT(c.written ? MB_ICONINFORMATION : MB_ICONERROR));
    }
}

// Nothing is written when the result would overwrite an input, or when the user keeps an
// existing result.
TEST_F(PatchRunTest, RefusesAResultThatIsAnInputAndAsksBeforeReplacing) {
    Choose(oldImage, diffFile);
    onRun = [&] { test::WriteBytes(partial, "new"); };
    std::string shortOld(MAX_PATH, '\0');
    shortOld.resize(GetShortPathNameA(oldImage.c_str(), shortOld.data(), MAX_PATH));
    struct Case {
        std::string result;
        const char* input;
    } cases[] = {
        {oldImage, "the old image"},
        {images + "VREL-5.0.6.ISO", "the old image"},
        {diffFile, "the diff file"},
        {shortOld, "the old image"}, // another name of the same file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        if (c.result.empty())
            continue;
        prompts.messages.clear();
        form->JvFilenameNew.SetFileName(c.result);
        ASSERT_TRUE(PatchEnabled());
        form->JvXPButtonPatch.Click();
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, "The result " + c.result + " is " + c.input +
                                                " itself.\r\nPlease choose another name for the "
                                                "result; " +
                                                c.input + " is needed to patch.");
        EXPECT_EQ(prompts.messages[0].caption, "Kelvra Patch");
        EXPECT_EQ(prompts.messages[0].flags, UINT(MB_OK | MB_ICONERROR));
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(test::ReadBytes(oldImage), "old image");
    EXPECT_EQ(test::ReadBytes(diffFile), "diff");

    // An existing result: No leaves everything as it was.
    form->JvFilenameNew.SetFileName(newImage);
    test::WriteBytes(newImage, "keep me");
    prompts.messages.clear();
    prompts.messageAnswers = {IDNO};
    form->JvXPButtonPatch.Click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].flags, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(prompts.messages[0].caption, "Kelvra Patch");
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(test::ReadBytes(newImage), "keep me");
    EXPECT_FALSE(test::FileExists(partial));
    EXPECT_TRUE(PatchEnabled());
}

// Another KelvraPatch running at the same time holds PatchISO.bat: this run takes the next
// pair of names instead of changing that batch file under its command interpreter.
TEST_F(PatchRunTest, ARunBesideAnotherUsesItsOwnBatchFileAndLog) {
    const std::string workDir = LogFile().substr(0, LogFile().rfind('\\') + 1);
    CreateDirectoryW(Widen(workDir).c_str(), nullptr);
    test::WriteBytes(workDir + "PatchISO.bat", "the other run's batch");
    HANDLE other = CreateFileW(Widen(workDir + "PatchISO.bat").c_str(), GENERIC_READ,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    Choose(oldImage, diffFile);
    onRun = [&] {
        test::WriteBytes(partial, "half");
        test::WriteBytes(workDir + "PatchISO2.log",
                         "bspatch: Short read\r\n" + kelvra::StatusLine(patch::kBspatchTool, false));
    };
    test::AskedMessage end = RunToTheEnd();
    CloseHandle(other);
    EXPECT_EQ(ranBatch, workDir + "PatchISO2.bat");
    EXPECT_EQ(test::ReadBytes(workDir + "PatchISO.bat"), "the other run's batch");
    std::string expected;
    for (const std::string& line : patch::PatchIsoBatchLines(
             programFolder, oldImage, partial, diffFile, workDir + "PatchISO2.log", true))
        expected += line + "\r\n";
    EXPECT_EQ(test::ReadBytes(ranBatch), expected);
    EXPECT_EQ(end.text, "The new image " + newImage +
                            " was not created.\r\nbspatch: Short read\r\nPlease check the old "
                            "image and the diff file.");
}

TEST_F(PatchRunTest, PatchStaysDisabledForTheWholeRun) {
    Choose(oldImage, diffFile);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> running{false};
    onRun = [&] {
        running = true;
        WaitForSingleObject(release, 60000);
        test::WriteBytes(partial, "new image");
    };
    form->JvXPButtonPatch.Click();
    ASSERT_TRUE(test::PumpUntil([&] { return running.load(); }));
    ASSERT_TRUE(test::PumpUntil([&] { return !PatchEnabled(); }));

    // The fields stay usable, and their changes do not enable "Patch".
    form->JvFilenameNew.SetFileName(images + "other.iso");
    form->JvFilenameNew.SetFileName(newImage);
    EXPECT_FALSE(PatchEnabled());
    // A click that gets through anyway starts nothing and leaves the running batch alone.
    const std::optional<std::string> batchBefore = test::ReadBytes(ranBatch);
    form->JvXPButtonPatchClick();
    EXPECT_EQ(test::ReadBytes(ranBatch), batchBefore);
    EXPECT_TRUE(prompts.messages.empty());

    SetEvent(release);
    ASSERT_TRUE(test::PumpUntil([&] { return !prompts.messages.empty(); }));
    CloseHandle(release);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(prompts.messages[0].caption, "Kelvra creator");
    EXPECT_TRUE(PatchEnabled());
}

TEST_F(PatchRunTest, ABatchFileThatCannotBeWrittenIsReportedAndNothingRuns) {
    DWORD drives = GetLogicalDrives();
    wchar_t missing = L'Z';
    while (missing > L'D' && (drives & (1u << (missing - L'A'))))
        --missing;
    ASSERT_GT(missing, L'D') << "no free drive letter";
    const std::wstring temp = std::wstring(1, missing) + L":\\Temp";
    EnvironmentGuard tempGuard(L"TEMP", temp), tmpGuard(L"TMP", temp);

    Choose(oldImage, diffFile);
    form->JvXPButtonPatch.Click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(
        prompts.messages[0].text.find(Narrow(temp.substr(0, 1)) + ":\\KelvraTemp\\PatchISO.bat"),
        std::string::npos)
        << prompts.messages[0].text;
    EXPECT_EQ(prompts.messages[0].caption, "Kelvra Patch");
    EXPECT_EQ(prompts.messages[0].flags, UINT(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(form->JvThreadRunBatch.Running());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(PatchEnabled());
}

TEST_F(PatchFormTest, CloseEndsTheStartedProcessesThenTheProgramItself) {
    form->JvXPButtonClose.Click();
    EXPECT_EQ(ended, (std::vector<std::string>{"started processes", "program"}));
}

TEST_F(PatchFormTest, TheKeyboardReadsTheWindowTopDownAndEscapeIsClose) {
    form->Show();
    ASSERT_TRUE(test::PumpUntil([&] { return GetActiveWindow() == form->Handle(); }, 5000));
    Choose(R"(C:\Images\vrel-5.0.6.iso)", R"(C:\Images\vrel-5.0.6-to-5.0.7.bsdiff)");
    ASSERT_TRUE(PatchEnabled());
    EXPECT_EQ(GetFocus(), form->JvFilenameOld.Field().Handle()) << "the first field at the start";

    const std::vector<HWND> order = {
        form->JvFilenameOld.Field().Handle(),   form->JvFilenameOld.BrowseButton().Handle(),
        form->JvFilenamePatch.Field().Handle(), form->JvFilenamePatch.BrowseButton().Handle(),
        form->JvFilenameNew.Field().Handle(),   form->JvFilenameNew.BrowseButton().Handle(),
        form->JvXPButtonPatch.Handle(),         form->JvXPButtonClose.Handle()};
    SetFocus(order.front());
    std::vector<HWND> seen{GetFocus()};
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(test::PressKey(VK_TAB));
        if (GetFocus() == seen.front())
            break;
        seen.push_back(GetFocus());
    }
    EXPECT_EQ(seen, order);

    // A frame's mnemonic leads into its own field.
    const std::pair<wchar_t, HWND> leads[] = {{L'O', order[0]}, {L'D', order[2]}, {L'R', order[4]}};
    for (const auto& [letter, field] : leads) {
        SetFocus(form->JvXPButtonClose.Handle());
        ASSERT_TRUE(test::PressKey(letter, true));
        EXPECT_EQ(GetFocus(), field) << static_cast<char>(letter);
    }

    // Enter in a field starts nothing; Escape is "Close".
    SetFocus(order[4]);
    ASSERT_TRUE(test::PressKey(VK_RETURN));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(ended.empty());
    ASSERT_TRUE(test::PressKey(VK_ESCAPE));
    EXPECT_EQ(ended, (std::vector<std::string>{"started processes", "program"}));
}

TEST_F(PatchFormTest, AfterARefusedDiffFileTheFocusIsInItsField) {
    form->Show();
    ASSERT_TRUE(test::PumpUntil([&] { return GetActiveWindow() == form->Handle(); }, 5000));
    SetFocus(form->JvXPButtonClose.Handle());
    Choose(R"(C:\Images\vrel-5.0.7.iso)", R"(C:\Images\vrel-5.0.6-to-5.0.7.bsdiff)");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(GetFocus(), form->JvFilenamePatch.Field().Handle());
}

// A checksum published beside the diff file or the result proves the new image: a match is
// named in the message, a mismatch is a failure that keeps the file under its temporary name.
TEST_F(PatchRunTest, TheNewImageIsCheckedAgainstPublishedChecksums) {
    const std::string good = Sha256Of("new"), bad = Sha256Of("not new");
    Md5 md5;
    md5.Update(std::string("new"));
    const std::string goodMd5 = md5.HexFinal();
    const std::string diffs = folder.Sub("Diffs");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files; // path, text
        std::string tail; // after "SHA-256: <hex>\r\n" of a success; empty: a failure
        std::string failure;
    } cases[] = {
        {"a matching .sha256 beside the diff",
         {{diffs + "vrel-5.0.7.iso.sha256", good + "  vrel-5.0.7.iso\n"}},
         "Verified against " + diffs + "vrel-5.0.7.iso.sha256.", ""},
        {"a SHA256SUMS beside the result, and an MD5 beside the diff",
         {{images + "SHA256SUMS", bad + "  other.iso\n" + good + " *VREL-5.0.7.ISO\n"},
          {diffs + "vrel-5.0.7.iso.md5", goodMd5 + "\n"}},
         "Verified against " + diffs + "vrel-5.0.7.iso.md5, " + images + "SHA256SUMS.", ""},
        {"a wrong SHA-256", {{diffs + "SHA256SUMS", bad + "  vrel-5.0.7.iso\n"}}, "",
         "Its SHA-256 does not match " + diffs + "SHA256SUMS:\r\nexpected " + bad +
             ",\r\nfound    " + good + ".\r\nThe file is kept as " + partial + "."},
        {"a SHA256SUMS naming other files only", {{diffs + "SHA256SUMS", bad + "  other.iso\n"}},
         "The new image was not verified: no checksum file was found beside the diff file or "
         "the new image.",
         ""},
    };
    Choose(oldImage, diffFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(Widen(newImage).c_str());
        DeleteFileW(Widen(partial).c_str());
        for (const auto& [path, text] : c.files)
            test::WriteBytes(path, text);
        onRun = [&] { test::WriteBytes(partial, "new"); };
        const test::AskedMessage end = RunToTheEnd();
        for (const auto& [path, text] : c.files)
            DeleteFileW(Widen(path).c_str());
        if (c.failure.empty()) {
            EXPECT_EQ(end.text, "File " + oldImage + " successfully patched!\r\nSHA-256: " + good +
                                    "\r\n" + c.tail);
            EXPECT_EQ(test::ReadBytes(newImage), "new");
            EXPECT_FALSE(test::FileExists(partial));
        } else {
            EXPECT_EQ(end.text, "The new image " + newImage + " was not created.\r\n" + c.failure +
                                    "\r\nPlease check the old image and the diff file.");
            EXPECT_EQ(end.flags & MB_ICONMASK, UINT(MB_ICONERROR));
            EXPECT_FALSE(test::FileExists(newImage));
            EXPECT_EQ(test::ReadBytes(partial), "new");
        }
        EXPECT_TRUE(PatchEnabled());
    }
}

// Close during a run: bspatch's half-written file goes, the old image and an existing result
// stay as they were.
TEST_F(PatchRunTest, CloseDuringARunRemovesThePartialFile) {
    Choose(oldImage, diffFile);
    test::WriteBytes(newImage, "older result");
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> writing{false};
    onRun = [&] {
        test::WriteBytes(partial, "half");
        writing = true;
        WaitForSingleObject(release, 60000);
    };
    partialWatched = partial;
    form->JvXPButtonPatch.Click();
    ASSERT_TRUE(test::PumpUntil([&] { return writing.load(); }));
    form->JvXPButtonClose.Click();
    EXPECT_EQ(ended, (std::vector<std::string>{"started processes", "program"}));
    EXPECT_EQ(partialAtEnd, "half") << "the partial file went before its writer ended";
    EXPECT_FALSE(test::FileExists(partial));
    EXPECT_EQ(test::ReadBytes(newImage), "older result");
    EXPECT_EQ(test::ReadBytes(oldImage), "old image");
    // Here the program lives on (its end is the test's): the run's end shows no verdict and
    // changes nothing.
    SetEvent(release);
    ASSERT_TRUE(test::PumpUntil([&] { return !form->run.Running(); }));
    CloseHandle(release);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(test::ReadBytes(newImage), "older result");
}

} // namespace
