#include "PasswordEdit.h"

#include "common/Unicode.h"

#include <commctrl.h>
#include <optional>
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
    // Shift+Insert pastes. The edit control may paste without a WM_PASTE, past the check.
    if (key == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {
        SendMessageW(hwnd, WM_PASTE, 0, 0);
        return 0;
    }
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
    typing_ = true;
    for (const MSG& m : typed)
        SendMessageW(hwnd, m.message, m.wParam, m.lParam);
    typing_ = false;
    return r;
}

bool PasswordEdit::InsertAllowed(const std::wstring& text) const {
    if (!OnInsertText || text.empty())
        return true;
    std::string utf8 = Narrow(text);
    bool allowed = OnInsertText(utf8);
    SecureZeroMemory(utf8.data(), utf8.size());
    return allowed;
}

namespace {

// The clipboard's text; nothing when it holds none or stays busy. Wine's clipboard manager
// opens it for a moment after every change, so a busy clipboard is asked again a few times.
std::optional<std::wstring> ClipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return std::nullopt;
    bool open = false;
    for (int attempt = 0; attempt < 50 && !(open = OpenClipboard(owner)); ++attempt)
        Sleep(10);
    if (!open)
        return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void Forget(std::wstring& text) {
    SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
}

} // namespace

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
    case WM_IME_CHAR:
        if (wp == 0x03 || wp == 0x18) // Ctrl+C, Ctrl+X
            return 0;
        if (wp == 0x16 && msg == WM_CHAR) { // Ctrl+V, through the check as Shift+Insert
            SendMessageW(hwnd, WM_PASTE, 0, 0);
            return 0;
        }
        // Below a blank are the edit's own commands (Backspace, Ctrl+V, ...), and so is
        // Ctrl+Backspace's DEL.
        if (!self->typing_ && wp >= 0x20 && wp != 0x7F &&
            !self->InsertAllowed(std::wstring(1, static_cast<wchar_t>(wp))))
            return 0;
        break;
    case WM_PASTE: {
        // Read once and put in here: what was checked is what goes in.
        std::optional<std::wstring> text = ClipboardText(hwnd);
        if (!text)
            return 0;
        if (self->InsertAllowed(*text))
            SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text->c_str()));
        Forget(*text);
        return 0;
    }
    case WM_SETTEXT:
    case EM_REPLACESEL: {
        if (!lp)
            break;
        std::wstring text = reinterpret_cast<const wchar_t*>(lp);
        const bool allowed = self->InsertAllowed(text);
        Forget(text);
        if (!allowed)
            return msg == WM_SETTEXT ? FALSE : 0;
        break;
    }
    case WM_KEYDOWN:
        return self->KeyDown(wp, lp);
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &PasswordEdit::Proc, 0);
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

} // namespace kelvra::ui
