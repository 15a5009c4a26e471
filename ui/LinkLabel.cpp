/*
 * A self-drawn link label. It paints in the underlined default font, switches to the hover colour
 * when the mouse enters and back when it leaves, and on a left-button release hands its address to
 * OnOpen or to the shell.
 */
#include "LinkLabel.h"

#include "Application.h"
#include "common/Unicode.h"

#include <shellapi.h>

namespace kelvra::ui {

namespace {
HFONT UnderlinedFont() {
    // Built once on first use and shared by every link label.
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
        RegisterWindowClass(L"KelvraLinkLabel", &SelfDrawn::WindowProc, IDC_HAND);
    CreateSelfDrawn(place, windowClass, text);
}

void LinkLabel::SetColor(COLORREF color) {
    color_ = color;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void LinkLabel::Click() {
    // A set OnOpen takes every click, even with an empty address.
    if (OnOpen)
        OnOpen(url_);
    else if (!url_.empty())
        ShellExecuteW(nullptr, L"open", Widen(url_).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void LinkLabel::Paint(HDC dc) {
    DrawLabel(dc, UnderlinedFont(), hovered_ ? hoverColor_ : color_,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER);
}

bool LinkLabel::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
    result = 0;
    switch (msg) {
    case WM_MOUSEMOVE:
        if (!hovered_) {
            hovered_ = true;
            // Asks for a WM_MOUSELEAVE, which resets hovered_; without it the hover colour would
            // stay after the mouse left.
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, Handle(), 0};
            TrackMouseEvent(&tme);
            InvalidateRect(Handle(), nullptr, TRUE);
        }
        return true;
    case WM_MOUSELEAVE:
        hovered_ = false;
        InvalidateRect(Handle(), nullptr, TRUE);
        return true;
    case WM_LBUTTONUP:
        Click();
        return true;
    }
    return false;
}

} // namespace kelvra::ui
