// KelvraPatch's "Result" field is where the new image goes: its browse button opens the real
// save dialog, which takes a name that does not exist yet and asks before an existing file
// is replaced.
#include "Automation.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

using namespace kelvra::e2e;

namespace {

const std::string kCaption = "Kelvra Patch by the Kelvra team version 1.01";
const std::string kProgramExe = DosPath(KELVRA_BUILD_DIR "/patch/KelvraPatch.exe");

// The file dialog the browse button opened, with its file-name field typed in and its OK
// button pressed.
Window SubmitName(const Program& app, const Window& browse, const std::string& path) {
    std::vector<Window> before = app.Dialogs();
    if (!browse.Click())
        return Window();
    Window dialog;
    WaitFor([&] {
        for (const Window& w : app.Dialogs())
            if (std::find(before.begin(), before.end(), w) == before.end() && w.FindById(IDOK) &&
                (w.FindById(0x47c) || w.FindById(0x480)))
                dialog = w;
        return static_cast<bool>(dialog);
    });
    if (!dialog)
        return dialog;
    // The file-name field is an edit inside a combo box (or a bare edit in older dialogs).
    Window field = dialog.FindById(0x47c); // cmb13
    if (field && field.ClassName() != "Edit")
        field = field.Find("Edit", 0);
    if (!field)
        field = dialog.FindById(0x480); // edt1
    if (!field || !field.SetText(path) || !dialog.FindById(IDOK).Click())
        return Window();
    return dialog;
}

TEST(PatchResultField, TakesANewNameAndAsksBeforeReplacingAnExistingFile) {
    ScratchFolder folder("kelvra-e2e-patch-result");
    const std::string oldImage = folder.Path() + "vrel-5.0.6.iso";
    const std::string diff = folder.Path() + "vrel-5.0.6-to-5.0.7.bsdiff";
    const std::string taken = folder.Path() + "taken.iso";
    for (const std::string& f : {oldImage, diff, taken})
        ASSERT_TRUE(WriteBytes(f, "x"));
    const std::string fresh = folder.Sub("elsewhere") + "my new image.iso";

    ASSERT_TRUE(CopyFileW(kelvra::Widen(kProgramExe).c_str(),
                          kelvra::Widen(folder.Path() + "KelvraPatch.exe").c_str(), FALSE));
    Program app = Program::Start(folder.Path() + "KelvraPatch.exe");
    Window main = app.WaitForWindow(kCaption, Match::Exact, "", 120000);
    ASSERT_TRUE(main);
    ASSERT_TRUE(ChooseFile(app, main.Find("Button", "...", 0), oldImage));
    ASSERT_TRUE(ChooseFile(app, main.Find("Button", "...", 1), diff));
    Window result = main.Find("Edit", 2);
    ASSERT_TRUE(WaitFor([&] { return result.Text() == folder.Path() + "vrel-5.0.7.iso"; }))
        << result.Text();
    Window browse = main.Find("Button", "...", 2);

    // A name that does not exist yet is taken as it is.
    Window dialog = SubmitName(app, browse, fresh);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitFor([&] { return !dialog.Visible(); })) << "the dialog refused a new name";
    EXPECT_EQ(result.Text(), fresh);
    EXPECT_FALSE(FileExists(fresh)) << "choosing writes nothing";

    // An existing file: the dialog asks first. No keeps the dialog open.
    dialog = SubmitName(app, browse, taken);
    ASSERT_TRUE(dialog);
    MessageBoxView question = app.WaitForMessageBox();
    ASSERT_TRUE(question);
    // The system's own question (its wording differs between systems).
    EXPECT_NE(question.text.find("already exists"), std::string::npos) << question.text;
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(question.icon, MessageIcon::Warning) << ToString(question.icon);
    ASSERT_TRUE(question.Press("No"));
    ASSERT_TRUE(WaitFor([&] { return !question.window; }));
    EXPECT_TRUE(dialog.Visible());
    EXPECT_EQ(result.Text(), fresh);
    ASSERT_TRUE(dialog.FindById(IDOK).Click());
    question = app.WaitForMessageBox();
    ASSERT_TRUE(question);
    ASSERT_TRUE(question.Press("Yes"));
    ASSERT_TRUE(WaitFor([&] { return !dialog.Visible(); }));
    EXPECT_EQ(result.Text(), taken);
    EXPECT_EQ(ReadBytes(taken), "x") << "choosing replaces nothing yet";
    app.Terminate();
}

} // namespace
