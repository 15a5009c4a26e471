#include "BlinkLabel.h"

#include "common/Unicode.h"

namespace kelvra::ui {

namespace {
constexpr UINT_PTR kBlinkTimer = 1;
constexpr UINT kBlinkMs = 500;
} // namespace

void BlinkLabel::Create(const Place& place, const std::string& text, COLORREF color, int pointSize,
                        const wchar_t* face) {
    static const wchar_t* windowClass =
        RegisterWindowClass(L"KelvraBlinkLabel", &BlinkLabel::WindowProc);
    color_ = color;
    font_ = CreateFontW(-MulDiv(pointSize, Scale(96), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, face);
    HWND hwnd = CreateChild(place, windowClass, text, WS_VISIBLE);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

BlinkLabel::~BlinkLabel() {
    if (Handle())
        SetWindowLongPtrW(Handle(), GWLP_USERDATA, 0);
    if (font_)
        DeleteObject(font_);
}

void BlinkLabel::SetBlinking(bool blinking) {
    blinking_ = blinking;
    phaseOn_ = true;
    if (blinking)
        SetTimer(Handle(), kBlinkTimer, kBlinkMs, nullptr);
    else
        KillTimer(Handle(), kBlinkTimer);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void BlinkLabel::Paint(HDC dc) {
    RECT r{};
    GetClientRect(Handle(), &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (!TextShown())
        return;
    std::wstring text = Widen(Text());
    HGDIOBJ old = SelectObject(dc, font_ ? font_ : DefaultFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
}

LRESULT CALLBACK BlinkLabel::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<BlinkLabel*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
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
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_TIMER:
        if (wp == kBlinkTimer) {
            self->phaseOn_ = !self->phaseOn_;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace kelvra::ui
