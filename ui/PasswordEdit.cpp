#include "PasswordEdit.h"

#include "common/Unicode.h"

#include <commctrl.h>
#include <vector>

namespace kelvra::ui {

void PasswordEdit::Create(const Place& place) {
    Edit::Create(place, {}, ES_PASSWORD);
    SendMessageW(Handle(), EM_SETPASSWORDCHAR, L'*', 0);
    SetWindowSubclass(Handle(), &PasswordEdit::Proc, 0, reinterpret_cast<DWORD_PTR>(this));
}

std::string PasswordEdit::ProtectedText() const {
    reading_ = true;
    int n = GetWindowTextLengthW(Handle());
    std::wstring buf(n + 1, L'\0');
    n = GetWindowTextW(Handle(), buf.data(), n + 1);
    reading_ = false;
    buf.resize(n);
    std::string text = Narrow(buf);
    SecureZeroMemory(buf.data(), buf.size() * sizeof(wchar_t));
    return text;
}

LRESULT PasswordEdit::KeyDown(WPARAM wp, LPARAM lp) {
    HWND hwnd = Handle();
    WORD key = static_cast<WORD>(wp);
    // Shift+Delete cuts and Ctrl+Insert copies; neither leaves the entry.
    if ((key == VK_DELETE && GetKeyState(VK_SHIFT) < 0) ||
        (key == VK_INSERT && GetKeyState(VK_CONTROL) < 0))
        return 0;
    // The character this key typed is already queued (the message loop translated the key
    // before dispatching it). Hold it back until the handler has decided, so that a refused
    // key changes nothing, also while the handler shows a message.
    std::vector<MSG> typed;
    MSG msg;
    while (PeekMessageW(&msg, hwnd, WM_CHAR, WM_CHAR, PM_REMOVE))
        typed.push_back(msg);
    if (OnKeyDown)
        OnKeyDown(key);
    if (key == 0)
        return 0;
    LRESULT r = DefSubclassProc(hwnd, WM_KEYDOWN, wp, lp);
    for (const MSG& m : typed)
        SendMessageW(hwnd, m.message, m.wParam, m.lParam);
    return r;
}

LRESULT CALLBACK PasswordEdit::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                    DWORD_PTR data) {
    auto* self = reinterpret_cast<PasswordEdit*>(data);
    switch (msg) {
    case WM_GETTEXT:
        if (!self->reading_) {
            if (wp > 0 && lp)
                reinterpret_cast<wchar_t*>(lp)[0] = L'\0';
            return 0;
        }
        break;
    case WM_GETTEXTLENGTH:
        if (!self->reading_)
            return 0;
        break;
    case EM_GETLINE:
    case EM_GETHANDLE:
    case WM_CUT:
    case WM_COPY:
    case EM_SETPASSWORDCHAR:
        return 0;
    case WM_CHAR:
        if (wp == 0x03 || wp == 0x18) // Ctrl+C, Ctrl+X
            return 0;
        break;
    case WM_KEYDOWN:
        return self->KeyDown(wp, lp);
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &PasswordEdit::Proc, 0);
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

} // namespace kelvra::ui
