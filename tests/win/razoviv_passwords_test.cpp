// The password boxes of the "Modify boot options" page and the password dialog: the boxes'
// states, the dialog's rule for "&Ok", its key filter, and an entry that keeps its text from
// other programs.
#include "razoviv_boot_options_fixture.h"

#include "razoviv/customise/PasswordRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// One of the two password groups, for tables that run through both.
struct Group {
    const char* name;
    ui::CheckBox razoviv::BootOptionsPage::*ask;
    ui::CheckBox razoviv::BootOptionsPage::*password;
    std::string razoviv::TMainForm::*stored;
    const char* caption;
    std::int32_t minLength;
    const char* goodPassword; // long enough for the group
};

const Group kGroups[] = {
    {"webconfig", &razoviv::BootOptionsPage::CheckBoxAsk,
     &razoviv::BootOptionsPage::CheckBoxWebconfigPassword, &razoviv::TMainForm::WebconfigPassword,
     "&Webconfig password:", 10, "Secret1234"},
    {"root", &razoviv::BootOptionsPage::CheckBoxRootPasswordAsk,
     &razoviv::BootOptionsPage::CheckBoxRootPassWord, &razoviv::TMainForm::RootPassword,
     "Root &password:", 1, "t"},
};

class PasswordBoxesTest : public BootOptionsTest {
  protected:
    ui::CheckBox& Ask(const Group& g) { return form->BootOptions.*g.ask; }
    ui::CheckBox& Password(const Group& g) { return form->BootOptions.*g.password; }
    std::string& Stored(const Group& g) { return form->*g.stored; }
    razoviv::TWebconfigPasswordForm& Dialog() { return form->WebconfigPasswordForm; }

    // The user types into the dialog and closes it with the given button; what the dialog
    // showed is kept.
    void AnswerDialog(const std::string& typed, int button) {
        prompts->onDialog = [this, typed, button](std::string_view, const std::function<int()>&) {
            shownCaption = Dialog().JvGroupBox1.Text();
            shownMinLength = Dialog().MinPasswordLength;
            shownTimer = Dialog().JvTimer1.Enabled();
            shownEmpty = Dialog().JvEdit1.ProtectedText().empty() &&
                         Dialog().JvEdit2.ProtectedText().empty();
            Dialog().JvEdit1.SetProtectedText(typed);
            Dialog().JvEdit2.SetProtectedText(typed);
            return button;
        };
    }

    // Both boxes and the stored field as one line: "ask=[x] password=[ ] off stored=..."
    std::string State(const Group& g) {
        auto box = [](ui::CheckBox& b) {
            return std::string(b.Checked() ? "[x]" : "[ ]") + (b.Enabled() ? "" : "off");
        };
        return "ask=" + box(Ask(g)) + " password=" + box(Password(g)) + " stored=" + Stored(g);
    }

    std::string shownCaption;
    std::int32_t shownMinLength = 0;
    bool shownTimer = false, shownEmpty = false;
};

TEST_F(PasswordBoxesTest, AskAndTypedPasswordsThroughTheStatesOfOneGroup) {
    for (const Group& g : kGroups) {
        SCOPED_TRACE(g.name);
        const std::string pw = g.goodPassword;
        const std::string nothing = "ask=[ ] password=[ ] stored=";
        ASSERT_EQ(State(g), nothing);

        Click(Ask(g));
        EXPECT_EQ(State(g), "ask=[x] password=[ ]off stored=");
        Click(Ask(g));
        EXPECT_EQ(State(g), nothing);
        EXPECT_TRUE(prompts->dialogs.empty());

        AnswerDialog(pw, IDCANCEL);
        Click(Password(g));
        EXPECT_EQ(prompts->dialogs.size(), 1u);
        EXPECT_EQ(State(g), nothing);
        EXPECT_TRUE(Dialog().JvEdit1.ProtectedText().empty());
        EXPECT_TRUE(Dialog().JvEdit2.ProtectedText().empty());
        EXPECT_FALSE(Dialog().JvTimer1.Enabled());

        AnswerDialog(pw, IDOK);
        Click(Password(g));
        EXPECT_EQ(prompts->dialogs.size(), 2u);
        EXPECT_EQ(shownCaption, g.caption);
        EXPECT_EQ(shownMinLength, g.minLength);
        EXPECT_TRUE(shownTimer);
        EXPECT_TRUE(shownEmpty);
        EXPECT_FALSE(Dialog().JvTimer1.Enabled());
        EXPECT_EQ(State(g), "ask=[ ]off password=[x] stored=" + pw);

        // Unchecked, the password is kept (and not sent); checked again, it is used again.
        Click(Password(g));
        EXPECT_EQ(State(g), "ask=[ ]off password=[ ] stored=" + pw);
        Click(Password(g));
        EXPECT_EQ(State(g), "ask=[ ]off password=[x] stored=" + pw);
        EXPECT_EQ(prompts->dialogs.size(), 2u);

        // Back to nothing for the next group: the program may set the boxes.
        Ask(g).SetEnabled(true);
        Ask(g).SetChecked(true);
        EXPECT_EQ(State(g), "ask=[x] password=[ ]off stored=");
        Ask(g).SetChecked(false);
        prompts->dialogs.clear();
    }
}

TEST_F(PasswordBoxesTest, APasswordReadFromTheImage) {
    for (const Group& g : kGroups) {
        SCOPED_TRACE(g.name);
        // As the preset stores it: the field first, then the box.
        Stored(g) = "FromImage99";
        Password(g).SetChecked(true);
        EXPECT_EQ(State(g), "ask=[ ] password=[x] stored=FromImage99");

        Click(Password(g));
        EXPECT_EQ(State(g), "ask=[ ] password=[ ] stored=FromImage99");
        Click(Password(g));
        Click(Ask(g));
        EXPECT_EQ(State(g), "ask=[x] password=[ ]off stored=");
        EXPECT_TRUE(prompts->dialogs.empty());
        Click(Ask(g));
    }
}

TEST_F(PasswordBoxesTest, TheGroupsAreIndependent) {
    AnswerDialog("r00t", IDOK);
    Click(form->BootOptions.CheckBoxAsk);
    Click(form->BootOptions.CheckBoxRootPassWord);
    EXPECT_EQ(State(kGroups[0]), "ask=[x] password=[ ]off stored=");
    EXPECT_EQ(State(kGroups[1]), "ask=[ ]off password=[x] stored=r00t");
    EXPECT_EQ(form->BuildBootOptions(), "webconfig=ask passwd=r00t ");
}

// The dialog on its own, shown without a modal loop so that the test can act on it.
class PasswordDialogTest : public PasswordBoxesTest {
  protected:
    void SetUp() override {
        PasswordBoxesTest::SetUp();
        ShowWindow(Dialog().Handle(), SW_SHOW);
        Dialog().FormShow();
        Dialog().JvTimer1.SetEnabled(true);
    }
    void TearDown() override {
        Dialog().JvTimer1.SetEnabled(false);
        ShowWindow(Dialog().Handle(), SW_HIDE);
        PasswordBoxesTest::TearDown();
    }
    bool OkEnabled() { return Dialog().JvXPButtonOk.Enabled(); }
    // Waits for the timer to bring "&Ok" to the expected state.
    bool OkBecomes(bool enabled) {
        return PumpUntil([&] { return OkEnabled() == enabled; }, 5000);
    }
    void Type(const std::string& first, const std::string& second) {
        Dialog().JvEdit1.SetProtectedText(first);
        Dialog().JvEdit2.SetProtectedText(second);
    }
    // A key press as the keyboard delivers it to the focused entry: the message loop turns
    // the key into its character.
    void Press(HWND entry, WORD key) {
        LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
        PostMessageW(entry, WM_KEYDOWN, key, lp);
        PostMessageW(entry, WM_KEYUP, key, lp | (3u << 30));
        ui::Application::Instance().ProcessMessages();
    }
};

TEST_F(PasswordDialogTest, OkWantsTwoEqualEntriesOfTheGroupsLength) {
    Dialog().MinPasswordLength = razoviv::kWebconfigMinPasswordLength;
    // Each step starts from the other state, so that a tick has surely happened.
    Type("1234567890", "1234567890");
    EXPECT_TRUE(OkBecomes(true));
    Type("123456789", "123456789");
    EXPECT_TRUE(OkBecomes(false)) << "nine characters";
    Type("Secret1234", "Secret1234");
    EXPECT_TRUE(OkBecomes(true));
    Type("Secret1234", "secret1234");
    EXPECT_TRUE(OkBecomes(false)) << "letter case differs";

    Dialog().MinPasswordLength = razoviv::kRootMinPasswordLength;
    Type("x", "x");
    EXPECT_TRUE(OkBecomes(true));
    Type("", "");
    EXPECT_TRUE(OkBecomes(false)) << "empty";
}

TEST_F(PasswordDialogTest, AMinimumOutsideItsRangeIsRepairedAtTheNextTick) {
    for (std::int32_t wrong : {0, -3, 10001}) {
        SCOPED_TRACE(wrong);
        Type("", "");
        ASSERT_TRUE(OkBecomes(false));
        Dialog().MinPasswordLength = wrong;
        Type("a", "a");
        EXPECT_TRUE(OkBecomes(true));
        EXPECT_EQ(Dialog().MinPasswordLength, 1);
    }
}

TEST_F(PasswordDialogTest, ARefusedKeyIsAnsweredAndLeavesTheEntryAsItWas) {
    HWND entry = Dialog().JvEdit1.Handle();
    SetFocus(entry);
    for (WORD key : {WORD('A'), WORD('B'), WORD('C')})
        Press(entry, key);
    ASSERT_EQ(Dialog().JvEdit1.ProtectedText(), "abc");
    ASSERT_TRUE(prompts->messages.empty());

    struct Case {
        const char* name;
        WORD key;
    };
    for (Case c : {Case{"space", VK_SPACE}, Case{"keypad 0", VK_NUMPAD0}}) {
        SCOPED_TRACE(c.name);
        // The caret in the middle, where a deleted character would be one the user typed.
        SendMessageW(entry, EM_SETSEL, 2, 2);
        prompts->messages.clear();
        Press(entry, c.key);
        ASSERT_EQ(prompts->messages.size(), 1u);
        EXPECT_EQ(prompts->messages[0].text, "This is not a valid key !");
        EXPECT_EQ(prompts->messages[0].caption, "Kelvra creator");
        EXPECT_EQ(prompts->messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(Dialog().JvEdit1.ProtectedText(), "abc");
        DWORD start = 0, end = 0;
        SendMessageW(entry, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 2u);
        EXPECT_EQ(end, 2u);
    }

    // The digit row's 0 and any other key pass, in the second entry too.
    prompts->messages.clear();
    SendMessageW(entry, EM_SETSEL, 3, 3);
    Press(entry, '0');
    EXPECT_EQ(Dialog().JvEdit1.ProtectedText(), "abc0");
    HWND second = Dialog().JvEdit2.Handle();
    SetFocus(second);
    Press(second, 'Z');
    Press(second, VK_SPACE);
    EXPECT_EQ(Dialog().JvEdit2.ProtectedText(), "z");
    EXPECT_EQ(prompts->messages.size(), 1u);
}

TEST_F(PasswordDialogTest, KeysThatMoveTheCaretOrDeleteDoTheirWorkWithoutAMessage) {
    // From "abcd" with the caret after "b": where the caret goes and what is left.
    struct Case {
        const char* name;
        WORD key;
        DWORD caret;
        const char* text;
    };
    const Case cases[] = {
        {"left", VK_LEFT, 1, "abcd"},    {"right", VK_RIGHT, 3, "abcd"},
        {"up", VK_UP, 1, "abcd"},        {"down", VK_DOWN, 3, "abcd"},
        {"home", VK_HOME, 0, "abcd"},    {"end", VK_END, 4, "abcd"},
        {"delete", VK_DELETE, 2, "abd"}, {"backspace", VK_BACK, 1, "acd"},
    };
    for (HWND entry : {Dialog().JvEdit1.Handle(), Dialog().JvEdit2.Handle()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SetFocus(entry);
            SetWindowTextW(entry, L"abcd");
            SendMessageW(entry, EM_SETSEL, 2, 2);
            prompts->messages.clear();
            Press(entry, c.key);
            EXPECT_TRUE(prompts->messages.empty()) << prompts->messages.size();
            DWORD start = 0, end = 0;
            SendMessageW(entry, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, c.caret);
            EXPECT_EQ(end, c.caret);
            const std::string text = entry == Dialog().JvEdit1.Handle()
                                         ? Dialog().JvEdit1.ProtectedText()
                                         : Dialog().JvEdit2.ProtectedText();
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST_F(PasswordDialogTest, AnotherProgramReadsNothingFromTheEntries) {
    Type("Secret1234", "Secret1234");
    // The same probe reads an ordinary entry of ours, which shows that it can read at all.
    form->BootOptions.JvEditCustom.SetText("visible text");
    struct Case {
        HWND window;
        const char* expected;
    };
    for (Case c :
         {Case{Dialog().JvEdit1.Handle(), "length=0\ntext=\n"},
          Case{Dialog().JvEdit2.Handle(), "length=0\ntext=\n"},
          Case{form->BootOptions.JvEditCustom.Handle(), "length=12\ntext=visible text\n"}}) {
        const std::string report = Work() + "probe.txt";
        DeleteFileW(Widen(report).c_str());
        TestProcess probe(TestProgramFolder() + "kelvra_text_probe.exe",
                          std::to_string(reinterpret_cast<INT_PTR>(c.window)) + " \"" + report +
                              "\"");
        ASSERT_TRUE(probe);
        // The probe's requests are answered by this thread's message loop.
        ASSERT_TRUE(PumpUntil([&] { return !probe.Running(); }, 30000));
        EXPECT_EQ(probe.ExitCode(), 0u);
        EXPECT_EQ(ReadBytes(report), std::string(c.expected));
    }
    // The program itself still reads the text.
    EXPECT_EQ(Dialog().JvEdit1.ProtectedText(), "Secret1234");
}

TEST_F(PasswordDialogTest, CutAndCopyLeaveNothingOnTheClipboard) {
    ASSERT_TRUE(SetClipboardText("before"));

    Type("Secret1234", "Secret1234");
    HWND entry = Dialog().JvEdit1.Handle();
    SendMessageW(entry, EM_SETSEL, 0, -1);
    SendMessageW(entry, WM_COPY, 0, 0);
    SendMessageW(entry, WM_CUT, 0, 0);
    SendMessageW(entry, WM_CHAR, 0x03, 0); // Ctrl+C
    SendMessageW(entry, WM_CHAR, 0x18, 0); // Ctrl+X
    EXPECT_EQ(ClipboardText().find("Secret"), std::string::npos) << ClipboardText();
    EXPECT_EQ(Dialog().JvEdit1.ProtectedText(), "Secret1234");
    // Nor can the mask be taken away.
    SendMessageW(entry, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_EQ(SendMessageW(entry, EM_GETPASSWORDCHAR, 0, 0), '*');
}

// The keyboard state as if the given keys were held while act runs.
void WithKeysDown(std::initializer_list<BYTE> keys, const std::function<void()>& act) {
    BYTE saved[256], state[256];
    GetKeyboardState(saved);
    std::copy(std::begin(saved), std::end(saved), std::begin(state));
    for (BYTE key : keys)
        state[key] |= 0x80;
    SetKeyboardState(state);
    act();
    SetKeyboardState(saved);
}

// "Paste" of the entry's own context menu. The menu runs its own loop, which takes the
// mnemonic waiting in the queue; should it not, the menu is closed so that the test goes on.
void PasteFromContextMenu(HWND entry) {
    PostMessageW(entry, WM_CHAR, 'p', 0);
    ui::Timer stuck;
    stuck.SetInterval(5000);
    stuck.OnTimer = [] { EndMenu(); };
    stuck.SetEnabled(true);
    SendMessageW(entry, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(entry), MAKELPARAM(-1, -1));
    stuck.SetEnabled(false);
}

// A paste obeys the rule of typed keys: one refused character refuses all of it, with the
// key filter's message; a paste that keys could have typed goes in.
TEST_F(PasswordDialogTest, APasteWithABlankIsRefusedWholeByEveryRoute) {
    HWND entry = Dialog().JvEdit1.Handle();
    SetFocus(entry);
    struct Route {
        const char* name;
        std::function<void()> paste;
    };
    const Route routes[] = {
        {"WM_PASTE", [&] { SendMessageW(entry, WM_PASTE, 0, 0); }},
        {"Ctrl+V",
         [&] {
             WithKeysDown({VK_CONTROL, VK_LCONTROL}, [&] { Press(entry, 'V'); });
         }},
        {"Shift+Insert",
         [&] {
             WithKeysDown({VK_SHIFT, VK_LSHIFT}, [&] { Press(entry, VK_INSERT); });
         }},
        {"context menu", [&] { PasteFromContextMenu(entry); }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        Dialog().JvEdit1.SetProtectedText("abc");
        SendMessageW(entry, EM_SETSEL, 3, 3);
        prompts->messages.clear();

        ASSERT_TRUE(SetClipboardText("ab cdefghijk"));
        r.paste();
        ASSERT_EQ(prompts->messages.size(), 1u);
        EXPECT_EQ(prompts->messages[0].text, "This is not a valid key !");
        EXPECT_EQ(prompts->messages[0].caption, "Kelvra creator");
        EXPECT_EQ(prompts->messages[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(Dialog().JvEdit1.ProtectedText(), "abc");

        ASSERT_TRUE(SetClipboardText("defghijk12"));
        r.paste();
        EXPECT_EQ(prompts->messages.size(), 1u);
        EXPECT_EQ(Dialog().JvEdit1.ProtectedText(), "abcdefghijk12");
    }
}

// What went wrong before: the same text pasted into both entries enabled "&Ok", and the
// password became two boot options.
TEST_F(PasswordDialogTest, ARefusedPasteLeavesOkDisabled) {
    Dialog().MinPasswordLength = razoviv::kWebconfigMinPasswordLength;
    for (const char* text : {"ab cdefghijk", "abcdefghij\r\n", "abc\tdefghij"}) {
        SCOPED_TRACE(text);
        Type("", "");
        ASSERT_TRUE(SetClipboardText(text));
        for (HWND entry : {Dialog().JvEdit1.Handle(), Dialog().JvEdit2.Handle()})
            SendMessageW(entry, WM_PASTE, 0, 0);
        EXPECT_EQ(Dialog().JvEdit1.ProtectedText(), "");
        EXPECT_EQ(Dialog().JvEdit2.ProtectedText(), "");
        EXPECT_TRUE(OkBecomes(false));
    }
    ASSERT_TRUE(SetClipboardText("abcdefghijk"));
    for (HWND entry : {Dialog().JvEdit1.Handle(), Dialog().JvEdit2.Handle()})
        SendMessageW(entry, WM_PASTE, 0, 0);
    EXPECT_TRUE(OkBecomes(true));
    EXPECT_EQ(prompts->messages.size(), 6u);
}

// Characters that come without their keys (Alt and the keypad, an input method) and text
// that is set or replaced from outside are held to the same rule.
TEST_F(PasswordDialogTest, TextWithoutItsKeysObeysTheSameRule) {
    HWND entry = Dialog().JvEdit1.Handle();
    struct Case {
        const char* name;
        UINT msg;
        WPARAM wp;
        const wchar_t* text;
        const char* after;
    };
    const Case cases[] = {
        {"a blank from Alt and the keypad", WM_CHAR, L' ', nullptr, "abc"},
        {"a no-break space", WM_CHAR, 0xA0, nullptr, "abc"},
        {"an input method's wide space", WM_IME_CHAR, 0x3000, nullptr, "abc"},
        {"replaced with a blank", EM_REPLACESEL, TRUE, L"x y", "abc"},
        {"set with a blank", WM_SETTEXT, 0, L"x y", "abc"},
        {"a letter from Alt and the keypad", WM_CHAR, 0xE9, nullptr, "abc\xc3\xa9"},
        {"replaced without a blank", EM_REPLACESEL, TRUE, L"xyz", "abcxyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog().JvEdit1.SetProtectedText("abc");
        SendMessageW(entry, EM_SETSEL, 3, 3);
        prompts->messages.clear();
        SendMessageW(entry, c.msg, c.wp, reinterpret_cast<LPARAM>(c.text));
        EXPECT_EQ(Dialog().JvEdit1.ProtectedText(), c.after);
        const bool refused = std::string(c.after) == "abc";
        ASSERT_EQ(prompts->messages.size(), refused ? 1u : 0u);
        if (refused) {
            EXPECT_EQ(prompts->messages[0].text, "This is not a valid key !");
        }
    }
}

TEST_F(PasswordBoxesTest, TheRealDialogClosesWithOkAndWithItsTitleBar) {
    // The user types in the shown dialog; Ok becomes possible and is pressed.
    prompts->onDialog = [this](std::string_view, const std::function<int()>& show) {
        ui::Application::Instance().Post([this] {
            Dialog().JvEdit1.SetProtectedText("Secret1234");
            Dialog().JvEdit2.SetProtectedText("Secret1234");
        });
        ui::Timer press;
        press.SetInterval(20);
        press.OnTimer = [this] {
            if (Dialog().Showing() && Dialog().JvXPButtonOk.Enabled())
                SendMessageW(Dialog().JvXPButtonOk.Handle(), BM_CLICK, 0, 0);
        };
        press.SetEnabled(true);
        return show();
    };
    Click(form->BootOptions.CheckBoxWebconfigPassword);
    EXPECT_EQ(form->WebconfigPassword, "Secret1234");
    EXPECT_FALSE(IsWindowVisible(Dialog().Handle()));
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));

    prompts->onDialog = [this](std::string_view, const std::function<int()>& show) {
        ui::Application::Instance().Post(
            [this] { PostMessageW(Dialog().Handle(), WM_CLOSE, 0, 0); });
        return show();
    };
    Click(form->BootOptions.CheckBoxRootPassWord);
    EXPECT_FALSE(form->BootOptions.CheckBoxRootPassWord.Checked());
    EXPECT_EQ(form->RootPassword, "");
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
}

} // namespace
