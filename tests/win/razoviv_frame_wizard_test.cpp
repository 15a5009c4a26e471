// The wizard frame's navigation, on a small wizard of its own: the buttons are pressed the
// way a user presses them (BM_CLICK on the button window).
#include "support/Pump.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Wizard.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kelvra;
using ui::WizardButton;

namespace {

// Host is a form that owns one wizard and its pages; the tests reach into its public members
// directly to set up pages and read recorded changes.
class Host : public ui::Form {
  public:
    explicit Host(int pageCount) : pages(pageCount) {
        ui::Application::Instance().Initialize();
        Create("host", 699, 470, false);
        wizard.Create(At(0, 0, 699, 470), "Title");
        for (int i = 0; i < pageCount; ++i)
            wizard.AddPage(pages[i], "Page " + std::to_string(i + 1),
                           "Sub " + std::to_string(i + 1));
        // The handler is installed before the first SetActivePage, so that activation is recorded
        // too; clearing the list afterwards means each test starts with no recorded changes.
        wizard.OnActivePageChanged = [this] { changes.push_back(Active()); };
        wizard.SetActivePage(pages[0]);
        changes.clear();
        Show();
    }
    void OnDestroyed() override {} // the test's loop is not the program's

    std::string Active() const { return wizard.ActivePage()->Caption(); }
    // SendMessageW delivers BM_CLICK synchronously, so the wizard's click handling has finished
    // when Press returns and the test can read Active() straight away.
    void Press(WizardButton button) {
        SendMessageW(wizard.ButtonOf(button).Handle(), BM_CLICK, 0, 0);
    }
    bool Shown(WizardButton button) { return IsWindowVisible(wizard.ButtonOf(button).Handle()); }
    bool Usable(WizardButton button) {
        // IsWindowEnabled returns a BOOL; comparing it with FALSE turns it into a plain bool for
        // EXPECT_TRUE and EXPECT_FALSE.
        return IsWindowEnabled(wizard.ButtonOf(button).Handle()) != FALSE;
    }

    ui::Wizard wizard;
    std::vector<ui::WizardPage> pages;
    std::vector<std::string> changes;
};

// With five pages and indices 1 and 3 disabled, the walk should go from Page 1 to Page 3 to Page
// 5. Next then greys and ends the loop, and Back walks the same pages in reverse.
TEST(WizardFrame, NextAndBackSkipDisabledPagesInBothDirections) {
    Host host(5);
    host.pages[1].SetEnabled(false);
    host.pages[3].SetEnabled(false);

    std::vector<std::string> forward{host.Active()};
    while (host.Usable(WizardButton::Next)) {
        host.Press(WizardButton::Next);
        forward.push_back(host.Active());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"Page 1", "Page 3", "Page 5"}));

    std::vector<std::string> backward{host.Active()};
    while (host.Usable(WizardButton::Back)) {
        host.Press(WizardButton::Back);
        backward.push_back(host.Active());
    }
    EXPECT_EQ(backward, (std::vector<std::string>{"Page 5", "Page 3", "Page 1"}));

    // A disabled page cannot be reached directly either.
    EXPECT_FALSE(host.wizard.SetActivePage(host.pages[3]));
    // The failed activation must leave the wizard on Page 1, where the backward walk ended.
    EXPECT_EQ(host.Active(), "Page 1");
    // Only the active page's window shows.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(IsWindowVisible(host.pages[i].Handle()) != FALSE, i == 0) << i;
}

TEST(WizardFrame, BackAndNextAreGreyedWhereNoEnabledPageLiesAhead) {
    Host host(3);
    EXPECT_FALSE(host.Usable(WizardButton::Back)); // the first page
    EXPECT_TRUE(host.Usable(WizardButton::Next));
    host.pages[1].SetEnabled(false);
    host.pages[2].SetEnabled(false);
    // Next greys as soon as the pages ahead are disabled, with no press in between, so the button
    // tracks the enabled state of later pages.
    EXPECT_FALSE(host.Usable(WizardButton::Next));
    host.Press(WizardButton::Next); // a greyed button does nothing
    EXPECT_EQ(host.Active(), "Page 1");
    host.pages[2].SetEnabled(true);
    EXPECT_TRUE(host.Usable(WizardButton::Next));
}

// A page's Next handler receives a stop flag by reference; setting it must cancel the move.
TEST(WizardFrame, ANextHandlerThatSetsStopKeepsThePage) {
    Host host(3);
    int calls = 0;
    host.pages[0].OnNextButtonClick = [&](bool& stop) {
        ++calls;
        stop = true;
    };
    host.Press(WizardButton::Next);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(host.Active(), "Page 1");
    // No recorded change shows the stopped press did not even announce a page change.
    EXPECT_TRUE(host.changes.empty());

    host.pages[0].OnNextButtonClick = [&](bool&) { ++calls; };
    host.Press(WizardButton::Next);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(host.Active(), "Page 2");
}

TEST(WizardFrame, AHandlerThatActivatesThePageBeforeStaysOnItsPage) {
    Host host(4);
    host.wizard.SetActivePage(host.pages[2]);
    // Drops the change recorded by the setup activation above, so only the press's changes are
    // compared.
    host.changes.clear();
    int earlierHandlerRuns = 0;
    host.pages[1].OnNextButtonClick = [&](bool&) { ++earlierHandlerRuns; };
    // Page 3's handler switches to Page 2 while the Next press is still being handled; the test
    // expects the wizard to then advance from Page 2 to Page 3 without running Page 2's handler.
    host.pages[2].OnNextButtonClick = [&](bool&) { host.wizard.SetActivePage(host.pages[1]); };

    host.Press(WizardButton::Next);
    EXPECT_EQ(host.Active(), "Page 3");
    // Both page changes are announced; the earlier page's Next handler does not run.
    EXPECT_EQ(host.changes, (std::vector<std::string>{"Page 2", "Page 3"}));
    EXPECT_EQ(earlierHandlerRuns, 0);
}

TEST(WizardFrame, PagesShowTheirOwnButtonSets) {
    Host host(2);
    // Captions as the user reads them.
    const std::pair<WizardButton, const char*> captions[] = {
        {WizardButton::Start, "To &Start Page"}, {WizardButton::Last, "To &Last Page"},
        {WizardButton::Back, "< &Back"},         {WizardButton::Next, "&Next >"},
        {WizardButton::Finish, "&Finish"},       {WizardButton::Cancel, "Cancel"},
        {WizardButton::Help, "&Help"},
    };
    // The ampersand in each caption marks the access key, which Windows shows underlined.
    for (auto [button, caption] : captions)
        EXPECT_EQ(host.wizard.ButtonOf(button).Text(), caption);

    // By default: Back, Next and Cancel.
    for (auto [button, caption] : captions) {
        bool expected = button == WizardButton::Back || button == WizardButton::Next ||
                        button == WizardButton::Cancel;
        EXPECT_EQ(host.Shown(button), expected) << caption;
    }

    // The reference into the vector stays valid because the pages vector is never resized after
    // Host is built.
    ui::WizardPage& last = host.pages[1];
    last.SetButtonVisible(WizardButton::Next, false);
    last.SetButtonVisible(WizardButton::Cancel, false);
    last.SetButtonVisible(WizardButton::Finish, true);
    int finishes = 0, cancels = 0;
    last.OnFinishButtonClick = [&] { ++finishes; };
    host.wizard.OnCancelButtonClick = [&] { ++cancels; };
    // Cancel is handled by the wizard rather than the page, and is pressed while Page 1 is still
    // active.
    host.Press(WizardButton::Cancel);
    EXPECT_EQ(cancels, 1);
    host.Press(WizardButton::Next);
    // ASSERT stops the test here, because every later check assumes Page 2 is active.
    ASSERT_EQ(host.Active(), "Page 2");
    for (auto [button, caption] : captions) {
        bool expected = button == WizardButton::Back || button == WizardButton::Finish;
        EXPECT_EQ(host.Shown(button), expected) << caption;
    }
    host.Press(WizardButton::Finish);
    EXPECT_EQ(finishes, 1);

    // A page greys its own Back button; the button follows while the page is active.
    last.SetButtonEnabled(WizardButton::Back, false);
    EXPECT_FALSE(host.Usable(WizardButton::Back));
    // Pressing a greyed Back must leave the wizard on Page 2.
    host.Press(WizardButton::Back);
    EXPECT_EQ(host.Active(), "Page 2");
    last.SetButtonEnabled(WizardButton::Back, true);
    host.Press(WizardButton::Back);
    EXPECT_EQ(host.Active(), "Page 1");
    // Cancel shows again on Page 1 because only Page 2 hid it, so each page keeps its own button
    // set.
    EXPECT_TRUE(host.Shown(WizardButton::Cancel));
}

} // namespace
