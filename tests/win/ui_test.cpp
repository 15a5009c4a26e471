// The widget layer's promises that the forms rely on.
#include "support/Keys.h"
#include "support/Pump.h"
#include "support/TestPrompter.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/FolderEdit.h"
#include "ui/Form.h"
#include "ui/RadioGroup.h"
#include "ui/Timer.h"
#include "ui/WorkerThread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kelvra;

namespace {

class Host : public ui::Form {
  public:
    Host() {
        ui::Application::Instance().Initialize();
        Create("host", 300, 200, true);
    }
    void OnDestroyed() override {} // the test's loop is not the program's
};

TEST(UiEvents, ProgramChangesFireTheSameEventsAsTheUser) {
    Host host;
    ui::CheckBox box;
    box.Create(host.At(10, 10, 100, 20), "box");
    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 1);
    box.SetChecked(true); // no change, no event
    EXPECT_EQ(clicks, 1);
    box.SetChecked(false);
    EXPECT_EQ(clicks, 2);

    ui::Edit edit;
    edit.Create(host.At(10, 40, 100, 20));
    std::string seen;
    edit.OnChange = [&] { seen = edit.Text(); };
    edit.SetText("C:\\Images\\vrel.iso");
    EXPECT_EQ(seen, "C:\\Images\\vrel.iso");
}

TEST(UiComposites, GreyAndHintEveryPartAlsoThroughAControlReference) {
    Host host;
    ui::FolderEdit folder;
    folder.Create(host.At(10, 10, 200, 21), "Pick");
    ui::RadioGroup group;
    group.Create(host.At(10, 40, 200, 60), "Mode", {"Replace", "Merge"});
    for (ui::Control* control : {static_cast<ui::Control*>(&folder),
                                 static_cast<ui::Control*>(&group)}) {
        control->SetEnabled(false);
        control->SetHint("short|long");
    }
    EXPECT_FALSE(IsWindowEnabled(folder.Field().Handle()));
    EXPECT_FALSE(IsWindowEnabled(folder.BrowseButton().Handle()));
    EXPECT_EQ(folder.Field().Hint(), "short|long");
    EXPECT_EQ(folder.BrowseButton().Hint(), "short|long");
    EXPECT_FALSE(group.Enabled());
    // Every item window of the group is greyed with it.
    int items = 0;
    for (HWND child = GetWindow(host.Handle(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[32] = {};
        GetWindowTextW(child, text, 32);
        if (std::wstring(text) == L"Replace" || std::wstring(text) == L"Merge") {
            ++items;
            EXPECT_FALSE(IsWindowEnabled(child));
        }
    }
    static_cast<ui::Control&>(folder).SetEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(folder.Field().Handle()));
    EXPECT_TRUE(IsWindowEnabled(folder.BrowseButton().Handle()));
    EXPECT_EQ(items, 2);
}

// A form that counts the Enter and Escape that no control kept.
class KeyHost : public Host {
  public:
    int enters = 0, escapes = 0;

  protected:
    void OnEnterKey() override { ++enters; }
    void OnEscapeKey() override { ++escapes; }
};

TEST(UiKeyboard, TabEntersARadioGroupAtItsChoiceArrowsStayInsideAndAGreyedFocusGoesToTheForm) {
    KeyHost host;
    ui::Edit edit;
    edit.Create(host.At(10, 10, 100, 20));
    ui::RadioGroup group;
    group.Create(host.At(10, 40, 260, 60), "Mode", {"One", "Two", "Three"});
    int picks = 0;
    group.OnClick = [&] { ++picks; };
    group.SetItemIndex(1);
    ui::CheckBox box;
    box.Create(host.At(10, 110, 100, 20), "After");
    ShowWindow(host.Handle(), SW_SHOW);
    ASSERT_TRUE(test::PumpUntil([&] { return GetActiveWindow() == host.Handle(); }, 5000));

    edit.Focus();
    ASSERT_TRUE(test::PressKey(VK_TAB));
    EXPECT_EQ(GetFocus(), group.ItemHandle(1)) << "the checked item, not the first";
    picks = 0;
    // Down moves and chooses; past the last item it comes round to the first, never out.
    const std::pair<WORD, int> steps[] = {{VK_DOWN, 2}, {VK_DOWN, 0}, {VK_UP, 2}};
    for (const auto& [key, item] : steps) {
        ASSERT_TRUE(test::PressKey(key));
        EXPECT_EQ(GetFocus(), group.ItemHandle(item));
        EXPECT_EQ(group.ItemIndex(), item);
    }
    EXPECT_EQ(picks, 3);
    ASSERT_TRUE(test::PressKey(VK_TAB));
    EXPECT_EQ(GetFocus(), box.Handle());

    // A control greyed while it has the focus leaves it to the form, where Enter and Escape
    // still arrive.
    box.SetEnabled(false);
    EXPECT_EQ(GetFocus(), host.Handle());
    ASSERT_TRUE(test::PressKey(VK_RETURN));
    ASSERT_TRUE(test::PressKey(VK_ESCAPE));
    EXPECT_EQ(host.enters, 1);
    EXPECT_EQ(host.escapes, 1);
    // Tab from there starts again at the first control.
    ASSERT_TRUE(test::PressKey(VK_TAB));
    EXPECT_EQ(GetFocus(), edit.Handle());
}

TEST(UiHints, LongPartAfterTheBar) {
    EXPECT_EQ(ui::LongHint("short|long text"), "long text");
    EXPECT_EQ(ui::ShortHint("short|long text"), "short");
    EXPECT_EQ(ui::LongHint("no bar"), "no bar");
    EXPECT_EQ(ui::LongHint(""), "");
}

TEST(UiWorker, RunsOffTheUiThreadFinishesOnItAndRefusesASecondStart) {
    ui::Application::Instance().Initialize();
    ui::WorkerThread worker;
    DWORD uiThread = GetCurrentThreadId();
    std::atomic<DWORD> bodyThread{0};
    std::atomic<bool> release{false};
    DWORD finishThread = 0;
    int finishes = 0;
    worker.OnExecute = [&] {
        bodyThread = GetCurrentThreadId();
        while (!release)
            Sleep(5);
    };
    worker.OnFinish = [&] {
        finishThread = GetCurrentThreadId();
        ++finishes;
    };
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(worker.Running());
    EXPECT_FALSE(worker.Start()); // exclusive
    release = true;
    ASSERT_TRUE(test::PumpUntil([&] { return finishes == 1; }));
    EXPECT_NE(bodyThread.load(), uiThread);
    EXPECT_EQ(finishThread, uiThread);
    EXPECT_FALSE(worker.Running());
    release = false;
    EXPECT_TRUE(worker.Start()); // a new run once the last has ended
    release = true;
    ASSERT_TRUE(test::PumpUntil([&] { return finishes == 2; }));
}

TEST(UiWorker, AnErrorOnTheWorkerIsReportedAndTheFinishStillRuns) {
    ui::Application::Instance().Initialize();
    test::TestPrompter prompts;
    ui::WorkerThread worker;
    worker.ErrorCaption = "Kelvra creator";
    bool finished = false;
    worker.OnExecute = [] { throw std::runtime_error("Access denied."); };
    worker.OnFinish = [&] {
        // The report comes first, on the UI thread.
        EXPECT_EQ(prompts.messages.size(), 1u);
        finished = true;
    };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(test::PumpUntil([&] { return finished; }));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Access denied.");
    EXPECT_EQ(prompts.messages[0].caption, "Kelvra creator");
    EXPECT_EQ(prompts.messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST(UiTimer, FiresOnTheUiThreadUntilDisabled) {
    ui::Application::Instance().Initialize();
    ui::Timer timer;
    timer.SetInterval(20);
    int ticks = 0;
    timer.OnTimer = [&] {
        EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(
                                            ui::Application::Instance().MessageWindow(), nullptr));
        if (++ticks == 3)
            timer.SetEnabled(false);
    };
    timer.SetEnabled(true);
    ASSERT_TRUE(test::PumpUntil([&] { return ticks >= 3; }));
    test::PumpUntil([] { return false; }, 150); // no further ticks once disabled
    EXPECT_EQ(ticks, 3);
}

} // namespace
