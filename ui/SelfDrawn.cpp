/*
 * Dispatches the messages of self-drawn controls to their object, found through the window's user
 * data. The subclass's OnMessage comes first, then painting, erasing and text changes are handled
 * here, and the default procedure handles the rest.
 */
#include "SelfDrawn.h"

#include "Gdi.h"
#include "common/Unicode.h"

namespace kelvra::ui {

void SelfDrawn::CreateSelfDrawn(const Place& place, const wchar_t* windowClass,
                                const std::string& text) {
    HWND hwnd = CreateChild(place, windowClass, text, WS_VISIBLE);
    // Messages sent during creation arrive before this pointer is stored and get the default
    // handling.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

SelfDrawn::~SelfDrawn() {
    // Cleared so that messages arriving after the object is gone reach only the default procedure.
    if (Handle())
        SetWindowLongPtrW(Handle(), GWLP_USERDATA, 0);
}

void SelfDrawn::DrawLabel(HDC dc, HFONT font, COLORREF color, UINT format,
                          bool withText) const {
    RECT r{};
    GetClientRect(Handle(), &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (!withText)
        return;
    std::wstring text = Widen(Text());
    Selection selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
}

LRESULT CALLBACK SelfDrawn::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<SelfDrawn*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT result = 0;
    if (self->OnMessage(msg, wp, lp, result))
        return result;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        self->Paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Nonzero tells the system the background is erased, so nothing is painted before Paint
        // fills it.
        return 1; // the painting fills the face itself
    case WM_SETTEXT:
        result = DefWindowProcW(hwnd, msg, wp, lp);
        // The default procedure stores the new text, and the repaint then shows it.
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace kelvra::ui
