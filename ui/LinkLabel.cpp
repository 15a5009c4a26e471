#include "LinkLabel.h"

#include "Application.h"
#include "common/Unicode.h"

#include <shellapi.h>

namespace kelvra::ui {

namespace {
HFONT UnderlinedFont() {
    static HFONT font = [] {
        LOGFONTW lf{};
        GetObjectW(DefaultFont(), sizeof lf, &lf);
        lf.lfUnderline = TRUE;
        return CreateFontIndirectW(&lf);
    }();
    return font;
}

} // namespace

void LinkLabel::Create(const Place& place, const std::string& text) {
    static const wchar_t* windowClass =
        RegisterWindowClass(L"KelvraLinkLabel", &LinkLabel::WindowProc, IDC_HAND);
    HWND hwnd = CreateChild(place, windowClass, text, WS_VISIBLE);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void LinkLabel::SetColor(COLORREF color) {
    color_ = color;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void LinkLabel::Click() {
    if (OnOpen)
        OnOpen(url_);
    else if (!url_.empty())
        ShellExecuteW(nullptr, L"open", Widen(url_).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void LinkLabel::Paint(HDC dc) {
    RECT r{};
    GetClientRect(Handle(), &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    std::wstring text = Widen(Text());
    HGDIOBJ old = SelectObject(dc, UnderlinedFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, hovered_ ? hoverColor_ : color_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
}

LRESULT CALLBACK LinkLabel::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<LinkLabel*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        self->Paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_MOUSEMOVE:
        if (!self->hovered_) {
            self->hovered_ = true;
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&tme);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_MOUSELEAVE:
        self->hovered_ = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP:
        self->Click();
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace kelvra::ui
