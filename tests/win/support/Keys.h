#pragma once
// Keys as the keyboard delivers them to the window with the focus, through the UI thread's
// message loop, which turns a key into its character and the dialog keys into their actions.
#include "ui/Application.h"

#include <cwctype>
#include <windows.h>

namespace kelvra::test {

// A key press; with alt, Alt and the letter (the menu character that mnemonics answer).
// Nothing is sent when no window has the focus.
inline bool PressKey(WORD key, bool alt = false) {
    HWND target = GetFocus();
    if (!target)
        return false;
    LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
    if (alt) {
        PostMessageW(target, WM_SYSCHAR, towlower(key), lp | (1 << 29));
    } else {
        PostMessageW(target, WM_KEYDOWN, key, lp);
        PostMessageW(target, WM_KEYUP, key, lp | (3u << 30));
    }
    ui::Application::Instance().ProcessMessages();
    return true;
}

// The control that has the focus: a combo box, not the edit inside it.
inline HWND FocusedControl() {
    HWND focus = GetFocus();
    wchar_t name[32] = {};
    GetClassNameW(GetParent(focus), name, 32);
    return lstrcmpiW(name, L"ComboBox") == 0 ? GetParent(focus) : focus;
}

} // namespace kelvra::test
