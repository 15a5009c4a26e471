// The automation library against a window with the usual controls: every action must reach
// the program the way a user's would, and what it reads must be what the program shows.
#include "Automation.h"

#include <gtest/gtest.h>

using namespace kelvra::e2e;

namespace {

const std::string kFixtureExe = DosPath(KELVRA_E2E_BIN_DIR "/kelvra_e2e_fixture.exe");

class AutomationTest : public ::testing::Test {
  protected:
    // Each test gets a fresh fixture process and its main window; if an ASSERT fails here, gtest
    // skips the test body but still runs TearDown.
    void SetUp() override {
        app = Program::Start(kFixtureExe);
        ASSERT_TRUE(app) << kFixtureExe;
        main = app.WaitForWindow("Kelvra e2e fixture");
        ASSERT_TRUE(main);
        // The tests read the fixture's answers from the text of its first status bar.
        status = main.Find("msctls_statusbar32", 0);
        ASSERT_TRUE(status);
    }
    void TearDown() override {
        // WM_CLOSE is posted rather than sent, so the test never waits on the fixture's message
        // loop; WaitForExit then checks that the process really ends.
        if (main)
            PostMessageW(main.Handle(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(app.WaitForExit());
    }
    bool StatusBecomes(const std::string& text) {
        // The fixture sets its status only after handling the action, so a single read right after
        // a click could still see the old text; WaitFor polls until the text matches or the wait
        // runs out.
        return WaitFor([&] { return status.StatusText() == text; });
    }

    Program app;
    Window main, status;
};

TEST_F(AutomationTest, FindsControlsByClassCaptionAndOrder) {
    EXPECT_EQ(status.StatusText(), "ready");
    EXPECT_EQ(main.Find("Button", "&Next >").Text(), "&Next >");
    // Without an ampersand a caption is matched as it reads; with one, exactly as written.
    EXPECT_EQ(main.Find("Button", "Next >").Text(), "&Next >");
    EXPECT_FALSE(main.Find("Button", "N&ext >"));
    EXPECT_FALSE(main.Find("Button", "Next"));
    EXPECT_EQ(main.Find("Button", "&Copy", 0, Match::Prefix).Text(), "&Copy to RAM");
    // The number counts controls of that class from 0, so "One" at 1 means another button comes
    // first; an index past the last, such as 99, gives an empty Window.
    EXPECT_EQ(main.Find("Button", 1).Text(), "One");
    EXPECT_EQ(main.Find("Button", 2).Text(), "Two");
    EXPECT_FALSE(main.Find("Button", 99));
    EXPECT_EQ(main.Find("ComboBox", 0).Items(),
              (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST_F(AutomationTest, ClicksCheckBoxesRadioButtonsAndComboBoxesAsAUser) {
    Window check = main.Find("Button", "&Copy to RAM");
    Window two = main.Find("Button", "Two");
    Window combo = main.Find("ComboBox", 0);
    ASSERT_TRUE(check.Click());
    ASSERT_TRUE(two.Click());
    // A click can return before the fixture has handled it, so both checked states are awaited
    // together.
    ASSERT_TRUE(WaitFor([&] { return check.Checked() && two.Checked(); }));
    // Clicking Two unchecks One, as for radio buttons in one group.
    EXPECT_FALSE(main.Find("Button", "One").Checked());

    ASSERT_TRUE(combo.Select("Gamma"));
    EXPECT_TRUE(StatusBecomes("selected=Gamma")) << status.StatusText();
    EXPECT_EQ(combo.SelectedItem(), "Gamma");
    // An item that is not in the list makes Select return false.
    EXPECT_FALSE(combo.Select("Delta"));

    // Next makes the fixture report all three choices at once, which shows that each action
    // changed the program's own state and not only the control.
    ASSERT_TRUE(main.Find("Button", "&Next >").Click());
    EXPECT_TRUE(StatusBecomes("combo=Gamma check=1 radio=Two")) << status.StatusText();
}

TEST_F(AutomationTest, ReadsAndAnswersMessageBoxes) {
    struct Case {
        const char* button;
        const char* caption;
        MessageIcon icon;
        std::vector<std::string> buttons;
        const char* answer;
        const char* statusAfter;
    };
    const Case cases[] = {
        {"Ask", "Fixture question", MessageIcon::Question, {"Yes", "No"}, "No", "answer=No"},
        {"Ask", "Fixture question", MessageIcon::Question, {"Yes", "No"}, "&Yes", "answer=Yes"},
        {"Warn", "Warning", MessageIcon::Warning, {"OK"}, "OK", "warned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " answered " + c.answer);
        ASSERT_TRUE(main.Find("Button", c.button).Click());
        MessageBoxView box = app.WaitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.text, c.button == std::string("Ask") ? "Proceed?" : "Careful.");
        EXPECT_EQ(box.icon, c.icon) << ToString(box.icon);
        EXPECT_EQ(box.buttons, c.buttons);
        // A button the box does not have returns false and leaves the box open, so the real answer
        // can still follow.
        EXPECT_FALSE(box.Press("Cancel"));
        EXPECT_TRUE(box.Press(c.answer));
        EXPECT_TRUE(StatusBecomes(c.statusAfter)) << status.StatusText();
    }
}

TEST_F(AutomationTest, ChoosesAFileThroughTheRealOpenDialog) {
    ScratchFolder folder("kelvra-e2e-automation");
    // The space and the percent sign in the path must reach the program unchanged through the open
    // dialog.
    const std::string file = folder.Sub("with space") + "notes 100%.txt";
    ASSERT_TRUE(WriteBytes(file, "x"));
    ASSERT_TRUE(ChooseFile(app, main.Find("Button", "Open"), file));
    EXPECT_TRUE(StatusBecomes("file=" + file)) << status.StatusText();
}

TEST_F(AutomationTest, RefusesToClickADisabledButtonAndSavesScreenshots) {
    Window next = main.Find("Button", "&Next >");
    // Disabled through Win32 directly, so Click must refuse rather than send what a user could
    // not.
    EnableWindow(next.Handle(), FALSE);
    EXPECT_FALSE(next.Click());

    ScratchFolder folder("kelvra-e2e-automation");
    for (const std::string name : {"window.png", "window.bmp"}) {
        ASSERT_TRUE(SaveScreenshot(main, folder.Path() + name)) << name;
        std::optional<std::string> bytes = ReadBytes(folder.Path() + name);
        ASSERT_TRUE(bytes);
        // The first bytes show the format, which SaveScreenshot picks from the file's extension.
        const std::string magic = name.ends_with(".png") ? "\x89PNG" : "BM";
        EXPECT_EQ(bytes->substr(0, magic.size()), magic) << name;
    }
}

} // namespace
