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
#include "ui/StatusBar.h"
#include "ui/Button.h"
#include "support/Drop.h"
#include "ui/ListBox.h"
#include <commctrl.h>
#include "ui/Timer.h"
#include "ui/WorkerThread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace kelvra;

namespace {

// Each test builds its own form. The application is initialized before the window is created.
class Host : public ui::Form {
  public:
    Host() {
        ui::Application::Instance().Initialize();
        Create("host", 300, 200, true);
    }
    void OnDestroyed() override {} // the test's loop is not the program's
};

// A value set from code must raise the same handler a click or typing would, but only on a real
// change: setting true, true, then false gives two clicks, not three.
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
    // The handler reads Text() inside itself, so the new text must already be stored when OnChange
    // fires.
    edit.SetText("C:\\Images\\vrel.iso");
    EXPECT_EQ(seen, "C:\\Images\\vrel.iso");
}

// A composite (a field with its button, or a group of item windows) must pass SetEnabled and
// SetHint on to every part even when called through a plain Control pointer. That only holds if
// they are virtual overrides.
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
    // Items are found among the host's direct children by caption. The later check that items is 2
    // keeps the loop from passing without finding any.
    for (HWND child = GetWindow(host.Handle(), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[32] = {};
        GetWindowTextW(child, text, 32);
        if (std::wstring(text) == L"Replace" || std::wstring(text) == L"Merge") {
            ++items;
            EXPECT_FALSE(IsWindowEnabled(child));
        }
    }
    // Enabling again through a base reference must reach both parts.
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
    // Called only for keys no control used. They are counted to show the form still gets them once
    // the focus has fallen back to it.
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
    // PressKey posts to GetFocus and returns false when nothing has it, so the form must be active
    // before any key is sent.
    ASSERT_TRUE(test::PumpUntil([&] { return GetActiveWindow() == host.Handle(); }, 5000));

    edit.Focus();
    ASSERT_TRUE(test::PressKey(VK_TAB));
    // Tab lands on item 1 because SetItemIndex(1) checked it.
    EXPECT_EQ(GetFocus(), group.ItemHandle(1)) << "the checked item, not the first";
    // Reset so that only the arrow presses below are counted, not the SetItemIndex above.
    picks = 0;
    // Down moves and chooses; past the last item it comes round to the first, never out.
    const std::pair<WORD, int> steps[] = {{VK_DOWN, 2}, {VK_DOWN, 0}, {VK_UP, 2}};
    // From item 1 of three, Down goes to 2, Down comes round to 0, and Up comes round back to 2.
    // Each step must move both focus and choice and fire OnClick once, hence 3 picks.
    for (const auto& [key, item] : steps) {
        ASSERT_TRUE(test::PressKey(key));
        EXPECT_EQ(GetFocus(), group.ItemHandle(item));
        EXPECT_EQ(group.ItemIndex(), item);
    }
    EXPECT_EQ(picks, 3);
    // Tab leaves the group as a whole, skipping its other items, and goes to the check box.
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
    // Without a bar the long hint is the whole string, and an empty hint stays empty.
    EXPECT_EQ(ui::LongHint("short|long text"), "long text");
    EXPECT_EQ(ui::ShortHint("short|long text"), "short");
    EXPECT_EQ(ui::LongHint("no bar"), "no bar");
    EXPECT_EQ(ui::LongHint(""), "");
}

// What the container's tooltip shows over a control now.
std::string TooltipOver(ui::Container& parent, const ui::Control& control) {
    // Looks up the tool registered under the parent's window with the control's handle as its id.
    // A control registered any other way would read back empty.
    wchar_t text[1024] = {};
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = parent.Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(control.Handle());
    ti.lpszText = text;
    SendMessageW(parent.Tooltip(), TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&ti));
    return Narrow(text);
}

// The mouse over a point of a window, as the message loop sees it.
void MouseAt(HWND window, int x, int y) {
    // Posted, not sent, then pumped at once, so the move passes through the application's loop as
    // real mouse input does.
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    ui::Application::Instance().ProcessMessages();
}

TEST(UiHints, AHintTooLongForTheStatusBarShowsWholeInTheTooltipAndGreyedControlsHintToo) {
    Host host;
    ui::Application& app = ui::Application::Instance();
    ui::StatusBar bar;
    bar.Create(&host);
    std::string shown;
    app.OnHint = [&](const std::string& hint) {
        shown = ui::LongHint(hint);
        bar.SetSimpleText(shown);
    };
    // Lets the application ask whether a text fits the status bar; the answer decides what the
    // tooltip shows.
    app.HintFits = [&](const std::string& text) { return bar.Fits(text); };
    const std::string longPart(200, 'w');
    struct Case {
        std::string hint, tooltip;
        bool enabled;
    };
    // The first long part fits, so the tooltip shows only the short part. The second is 200
    // characters and does not fit, so the tooltip carries the whole long part. The greyed button
    // has no bar, so its single text shows in both places.
    const Case cases[] = {
        {"Mount|Mount the image", "Mount", true},
        {"Long|" + longPart, longPart, true},
        {"Greyed: needs a tool", "Greyed: needs a tool", false},
    };
    // Held by unique_ptr so growing the vector never moves a control object that already has a
    // window.
    std::vector<std::unique_ptr<ui::Button>> buttons;
    int y = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        auto& button = *buttons.emplace_back(std::make_unique<ui::Button>());
        button.Create(host.At(10, y, 80, 20), "b");
        button.SetHint(c.hint);
        button.SetEnabled(c.enabled);
        // A greyed control gets no mouse messages: its parent does, at the control's place.
        if (c.enabled)
            MouseAt(button.Handle(), 2, 2);
        else
            MouseAt(host.Handle(), ui::Scale(12), ui::Scale(y + 2));
        // The status text gets the long part whether it fits or not.
        EXPECT_EQ(shown, ui::LongHint(c.hint));
        EXPECT_EQ(TooltipOver(host, button), c.tooltip);
        // Each case starts from the pointer over no control.
        MouseAt(host.Handle(), ui::Scale(250), ui::Scale(150)); // off every control
        y += 30;
    }
    // Both handlers capture this test's locals; clearing them keeps the shared application from
    // calling into a finished test.
    app.OnHint = nullptr;
    app.HintFits = nullptr;
}

TEST(UiListBox, ShowsNamesKeepsPathsTellsTheWholePathUnderTheMouseAndTakesDrops) {
    Host host;
    ui::ListBox list;
    list.Create(host.At(10, 10, 200, 100));
    list.SetHint("Files of the list");
    std::vector<std::string> dropped;
    list.AcceptFiles([&](const std::vector<std::string>& files) { dropped = files; });
    // The paths hold '&', a UTF-8 non-ASCII sequence and '%', so their text must survive widening
    // and display unchanged.
    const std::vector<std::string> paths = {"C:\\Mods & more\\kde.mo", "D:\\root.mo",
                                            "C:\\caf\xC3\xA9\\100%.mo"};
    for (const std::string& p : paths)
        list.Add(p);
    EXPECT_EQ(list.Items(), paths);
    const char* const names[] = {"kde.mo", "root.mo", "100%.mo"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        wchar_t text[256] = {};
        // The row shows only the file name, while Items() keeps the full path.
        SendMessageW(list.Handle(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(Narrow(text), names[i]);
        RECT r{};
        SendMessageW(list.Handle(), LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        // Sent to each row's top-left corner: the tooltip must switch to that row's full path.
        SendMessageW(list.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 2, r.top + 2));
        EXPECT_EQ(TooltipOver(host, list), paths[i]);
    }
    // Below the last entry: the list's own hint again.
    RECT client{};
    GetClientRect(list.Handle(), &client);
    SendMessageW(list.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, client.bottom - 2));
    EXPECT_EQ(TooltipOver(host, list), "Files of the list");

    // The callback must get the dropped paths in their order.
    test::DropFiles(list.Handle(), paths);
    EXPECT_EQ(dropped, paths);
}

TEST(UiWorker, RunsOffTheUiThreadFinishesOnItAndRefusesASecondStart) {
    ui::Application::Instance().Initialize();
    ui::WorkerThread worker;
    DWORD uiThread = GetCurrentThreadId();
    std::atomic<DWORD> bodyThread{0};
    std::atomic<bool> release{false};
    DWORD finishThread = 0;
    int finishes = 0;
    // The body waits until released, so the second Start is made while the first run is surely
    // still going.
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
    // OnFinish is expected on the UI thread, so the wait pumps messages rather than sleeping.
    ASSERT_TRUE(test::PumpUntil([&] { return finishes == 1; }));
    EXPECT_NE(bodyThread.load(), uiThread);
    EXPECT_EQ(finishThread, uiThread);
    EXPECT_FALSE(worker.Running());
    // Cleared before the second start so the new body waits again until it is released below.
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
    // The exception's message must become the prompt's text, with ErrorCaption as its caption and
    // an error icon.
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
        // Every tick must run on the thread that owns the application's message window.
        EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(
                                            ui::Application::Instance().MessageWindow(), nullptr));
        // Disabling from inside the handler on the third tick must stop any further ticks.
        if (++ticks == 3)
            timer.SetEnabled(false);
    };
    timer.SetEnabled(true);
    ASSERT_TRUE(test::PumpUntil([&] { return ticks >= 3; }));
    // The result is ignored: this only pumps for 150 ms, about seven 20 ms intervals, in which a
    // live timer would tick again.
    test::PumpUntil([] { return false; }, 150); // no further ticks once disabled
    EXPECT_EQ(ticks, 3);
}

} // namespace
