/*
 * Wraps a Win32 edit control and adds two optional subclass procedures, one that swallows
 * clipboard messages and keys and one that routes Enter and focus loss to handlers. Both are
 * installed with SetWindowSubclass under id 0 and remove themselves at WM_NCDESTROY. EntryProc
 * finds its Edit through the reference data, so the object must stay alive while the window gets
 * messages. EN_CHANGE reaches OnChange through OnCommand, whether the user or the program changed
 * the text.
 */
#include "Edit.h"

#include "Messages.h"

#include <commctrl.h>

namespace kelvra::ui {

void Edit::Create(const Place& place, const std::string& text, DWORD style) {
    CreateChild(place, L"EDIT", text, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | style,
                WS_EX_CLIENTEDGE);
}

void Edit::SetReadOnly(bool readOnly) { SendMessageW(Handle(), EM_SETREADONLY, readOnly, 0); }

void Edit::SetClipboardCommands(bool allowed) {
    // Both calls use the same procedure and id 0, so toggling on and off never stacks a second
    // copy of the subclass.
    if (allowed)
        RemoveWindowSubclass(Handle(), &Edit::NoClipboardProc, 0);
    else
        SetWindowSubclass(Handle(), &Edit::NoClipboardProc, 0, 0);
}

LRESULT CALLBACK Edit::NoClipboardProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                       DWORD_PTR) {
    switch (msg) {
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_CONTEXTMENU:
        return 0;
    case WM_CHAR:
        if (wp == 0x03 || wp == 0x16 || wp == 0x18) // Ctrl+C, Ctrl+V, Ctrl+X
            return 0;
        break;
    case WM_KEYDOWN: {
        // Shift+Insert, Ctrl+Insert and Shift+Delete are the clipboard's older keys; the edit
        // acts on them without sending itself a message.
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool control = GetKeyState(VK_CONTROL) < 0;
        if ((wp == VK_INSERT && (shift || control)) || (wp == VK_DELETE && shift))
            return 0;
        break;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &Edit::NoClipboardProc, 0);
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void Edit::SetEntryHandlers(std::function<void()> onEnter, std::function<void()> onLeft) {
    // The subclass is installed only while neither handler is set yet; later calls just swap the
    // functions, which EntryProc reads through the stored pointer on each message.
    if (!onEnter_ && !onLeft_)
        SetWindowSubclass(Handle(), &Edit::EntryProc, 0, reinterpret_cast<DWORD_PTR>(this));
    onEnter_ = std::move(onEnter);
    onLeft_ = std::move(onLeft);
}

LRESULT CALLBACK Edit::EntryProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                 DWORD_PTR self) {
    switch (msg) {
    case WM_KILLFOCUS:
        // Posted, not handled here: when the posted message arrives the focus has settled, so a
        // focus that came straight back is not taken as leaving.
        PostMessageW(hwnd, kMsgFieldLeft, 0, 0);
        break;
    case kMsgFieldLeft:
        // Back in the field already (a message box of Enter's handler closed): not left.
        if (GetFocus() != hwnd)
            if (auto* edit = reinterpret_cast<Edit*>(self); edit->onLeft_)
                edit->onLeft_();
        return 0;
    case WM_GETDLGCODE:
        // Keeps Enter from the dialog navigation, which would press the default button.
        if (lp && reinterpret_cast<MSG*>(lp)->message == WM_KEYDOWN &&
            reinterpret_cast<MSG*>(lp)->wParam == VK_RETURN)
            return DefSubclassProc(hwnd, msg, wp, lp) | DLGC_WANTALLKEYS;
        break;
    case WM_KEYDOWN:
        if (wp == VK_RETURN) {
            if (auto* edit = reinterpret_cast<Edit*>(self); edit->onEnter_)
                edit->onEnter_();
            // Returning without DefSubclassProc keeps the edit itself from acting on Enter.
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == L'\r')
            return 0; // no beep
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &Edit::EntryProc, 0);
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void Edit::OnCommand(WORD code) {
    if (code == EN_CHANGE && OnChange)
        OnChange();
}

} // namespace kelvra::ui
