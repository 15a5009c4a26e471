// KelvraRazoviv driven by the keyboard alone: Enter through the pages, the new image's name
// typed, Tab to "Create ISO", Enter to build and to close the messages, Escape to end. No
// control is clicked; every key goes to the window that has the focus.
#include "razoviv/build/HybridRules.h"
#include "Automation.h"
#include "WizardFixture.h"
#include "support/PrefixDrive.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

using namespace kelvra::e2e;

namespace {

// The window of the program that has the keyboard focus, wherever it is.
HWND FocusOf(const Window& main) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(main.Handle(), nullptr);
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

std::string ClassOf(HWND hwnd) {
    return Window(hwnd).ClassName();
}

// A key pressed and released; the program's message loop makes its character.
bool Key(const Window& main, WORD key) {
    HWND target = FocusOf(main);
    if (!target)
        return false;
    LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
    return PostMessageW(target, WM_KEYDOWN, key, lp) &&
           PostMessageW(target, WM_KEYUP, key, lp | (3u << 30));
}

// Text as its characters, for the letters that need Shift (a path's colon, capitals).
bool Type(const Window& main, const std::string& text) {
    HWND target = FocusOf(main);
    if (!target)
        return false;
    for (wchar_t c : kelvra::Widen(text))
        if (!PostMessageW(target, WM_CHAR, c, 1))
            return false;
    return true;
}

TEST(KeyboardEndToEnd, AWholeRoadWithoutTheMouse) {
    ScratchFolder folder("kelvra-e2e-keys");
    ASSERT_TRUE(AssembleProgramFolder(folder.Path(), {"Mkisofs.exe"}));
    CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);
    // A Vrel disc in the first CD drive: the source.
    char letter = 'D';
    while (letter < 'Z' && kelvra::test::DriveInUse(letter))
        ++letter;
    kelvra::test::PrefixDrive disc(letter, DRIVE_CDROM);
    ASSERT_TRUE(disc.Defined());
    ASSERT_TRUE(WriteBytes(disc.Root() + "livecd.sgn", "Vrel"));
    for (const char* sub : {"modules", "base"})
        CreateDirectoryW(kelvra::Widen(disc.Root() + sub).c_str(), nullptr);
    ASSERT_TRUE(CopyFileTo(kIsolinuxBin, disc.Root() + "isolinux.bin"));
    ASSERT_TRUE(WriteBytes(disc.Root() + "isolinux.cfg", "default vrel\r\nappend rw\r\n"));
    ASSERT_TRUE(WriteBytes(disc.Root() + "base\\bin.mo", "bin"));

    Program app = Program::Start(folder.Path() + "KelvraRazoviv.exe");
    ASSERT_TRUE(app);
    Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Welcome"; }));

    // Enter on each page up to "Create Kelvra"; on each, the focus is on the page already.
    for (const char* page : {"Select source", "Add modules", "Remove modules",
                             "Modify boot options", "Create Kelvra"}) {
        ASSERT_TRUE(WaitFor([&] { return FocusOf(main) != nullptr; }));
        ASSERT_TRUE(Key(main, VK_RETURN));
        ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == page; }))
            << "expected " << page << ", shows " << ShownPageName(main);
    }

    // The page opens in the name field: its proposal goes, the new name is typed.
    ASSERT_TRUE(WaitFor([&] { return ClassOf(FocusOf(main)) == "Edit"; }));
    Window field(FocusOf(main));
    const std::string image = folder.Path() + "keys.iso";
    ASSERT_TRUE(Key(main, VK_END));
    for (size_t i = field.Text().size(); i > 0; --i)
        ASSERT_TRUE(Key(main, VK_BACK));
    ASSERT_TRUE(WaitFor([&] { return field.Text().empty(); })) << field.Text();
    ASSERT_TRUE(Type(main, image));
    ASSERT_TRUE(WaitFor([&] { return field.Text() == image; })) << field.Text();

    // Tab past the browse button to "Create ISO"; Enter presses it.
    Window create = main.Find("Button", "Create ISO");
    ASSERT_TRUE(WaitFor([&] { return create.Enabled(); }));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Key(main, VK_TAB));
    ASSERT_TRUE(WaitFor([&] { return FocusOf(main) == create.Handle(); }));
    ASSERT_TRUE(Key(main, VK_RETURN));

    // Messages are closed with Enter too: a size warning, if any, then the build's result.
    MessageBoxView box = app.WaitForMessageBox(120000);
    ASSERT_TRUE(box);
    if (box.text.rfind("New ISO size is about ", 0) == 0) {
        ASSERT_TRUE(Key(main, VK_RETURN));
        ASSERT_TRUE(WaitFor([&] { return !box.window; }));
        box = app.WaitForMessageBox(120000);
        ASSERT_TRUE(box);
    }
    EXPECT_EQ(box.text.rfind(kelvra::razoviv::BuildSuccessMessage(image, false), 0), 0u)
        << box.text;
    EXPECT_EQ(box.icon, MessageIcon::Information);
    ASSERT_TRUE(Key(main, VK_RETURN));
    ASSERT_TRUE(WaitFor([&] { return !box.window; }));
    EXPECT_TRUE(FileExists(image));
    // Back in the window, the keyboard goes on from a control of the page.
    ASSERT_TRUE(WaitFor([&] { return IsChild(ShownPage(main).Handle(), FocusOf(main)); }));
    RedrawWindow(main.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveScreenshot(main, kScreenshots + "keyboard-built.png"));

    // Escape is the close request; Enter answers its default, Yes.
    ASSERT_TRUE(Key(main, VK_ESCAPE));
    box = app.WaitForMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Close the Kelvra creator wizard?");
    ASSERT_TRUE(Key(main, VK_RETURN));
    EXPECT_TRUE(app.WaitForExit());
}

} // namespace
