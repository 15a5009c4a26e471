/*
 * A self-drawn horizontal bar. Create fixes the range and colour, SetValue clamps the value and
 * repaints only when it changed, and Paint draws the filled share with the value in MB across it.
 */
#include "Gauge.h"

#include "Gdi.h"
#include <algorithm>
#include <string>

namespace kelvra::ui {

void Gauge::Create(const Place& place, int minValue, int maxValue, COLORREF fill) {
    static const wchar_t* windowClass =
        RegisterWindowClass(L"KelvraGauge", &SelfDrawn::WindowProc);
    min_ = minValue;
    // The range is at least one wide, so the division in Paint never sees zero: Create(p, 5, 5, c)
    // gives 5..6.
    max_ = std::max(maxValue, minValue + 1);
    value_ = minValue;
    fill_ = fill;
    CreateSelfDrawn(place, windowClass);
}

void Gauge::SetValue(int value) {
    value = std::clamp(value, min_, max_);
    if (value == value_)
        return;
    value_ = value;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void Gauge::Paint(HDC dc) {
    RECT r{};
    GetClientRect(Handle(), &r);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT filled = r;
    // The fill width is the value's share of the inner width: inner 200, range 0..100 and value 25
    // give 50 pixels.
    filled.right = r.left + MulDiv(r.right - r.left, value_ - min_, max_ - min_);
    FillRect(dc, &filled, Brush(CreateSolidBrush(fill_)).get());
    std::wstring text = std::to_wstring(value_) + L" MB";
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    Selection font(dc, DefaultFont());
    DrawTextW(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

bool Gauge::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != WM_MOUSEMOVE)
        return false;
    if (OnMouseMove)
        OnMouseMove();
    result = 0;
    return true;
}

} // namespace kelvra::ui
