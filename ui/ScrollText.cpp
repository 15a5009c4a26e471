/*
 * Scrolls its lines upward by one pixel per 40 ms timer tick. Step advances offset_ and
 * invalidates the window. Paint then draws each line from offset_ into an off-screen bitmap and
 * copies that to the window. The timer runs while the control is active, and it is stopped both
 * when the window is destroyed and when the object is.
 */
#include "ScrollText.h"

#include "Application.h"
#include "common/Unicode.h"

#include <algorithm>

namespace kelvra::ui {

namespace {
constexpr UINT_PTR kScrollTimer = 1;
constexpr UINT kScrollIntervalMs = 40;
} // namespace

ScrollText::~ScrollText() {
    if (Handle())
        KillTimer(Handle(), kScrollTimer);
}

void ScrollText::Create(const Place& place, const std::vector<std::string>& lines, int points) {
    static const wchar_t* windowClass =
        RegisterWindowClass(L"KelvraScrollText", &SelfDrawn::WindowProc, IDC_ARROW);
    lines_ = lines;
    LOGFONTW lf{};
    GetObjectW(DefaultFont(), sizeof lf, &lf);
    const int dpi = Scale(96); // screen pixels per inch
    // A negative height asks for the character height; 10 points at 96 dpi give -13.
    lf.lfHeight = -MulDiv(points, dpi, 72);
    font_.reset(CreateFontIndirectW(&lf));
    CreateSelfDrawn(place, windowClass);
    HWND hwnd = Handle();
    TEXTMETRICW tm{};
    {
        WindowDc dc(hwnd);
        Selection font(dc.get(), font_.get());
        GetTextMetricsW(dc.get(), &tm);
    }
    lineHeight_ = tm.tmHeight + tm.tmExternalLeading;
    // The first lines are in view from the start; later rounds enter at the bottom edge.
    RECT r{};
    GetClientRect(hwnd, &r);
    // Example: a client height of 100 and a line height of 16 give 92, so the first line starts 8
    // pixels from the top.
    offset_ = std::max(0, static_cast<int>(r.bottom) - lineHeight_ / 2);
    SetActive(true);
}

void ScrollText::SetActive(bool active) {
    active_ = active;
    if (active)
        SetTimer(Handle(), kScrollTimer, kScrollIntervalMs, nullptr);
    else
        KillTimer(Handle(), kScrollTimer);
}

void ScrollText::Step() {
    RECT r{};
    GetClientRect(Handle(), &r);
    int travel = r.bottom + lineHeight_ * static_cast<int>(lines_.size());
    // Once the offset passes the client height plus all the lines, every line has left at the top;
    // 0 puts the first line back at the bottom edge.
    offset_ = offset_ + 1 > travel ? 0 : offset_ + 1;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void ScrollText::Paint(HDC target) {
    RECT r{};
    GetClientRect(Handle(), &r);
    // Drawn off screen first, so that the moving text does not flicker.
    MemoryDc memory(CreateCompatibleDC(target));
    Bitmap bitmap(CreateCompatibleBitmap(target, r.right, r.bottom));
    HDC dc = memory.get();
    Selection canvas(dc, bitmap.get());
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    Selection font(dc, font_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int y = r.bottom - offset_;
    for (const std::string& line : lines_) {
        // Only lines that overlap the client area are drawn.
        if (y + lineHeight_ > 0 && y < r.bottom) {
            std::wstring w = Widen(line);
            TextOutW(dc, Scale(4), y, w.c_str(), static_cast<int>(w.size()));
        }
        y += lineHeight_;
    }
    BitBlt(target, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
}

bool ScrollText::OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg == WM_TIMER && wp == kScrollTimer) {
        Step();
        result = 0;
        return true;
    }
    if (msg == WM_NCDESTROY)
        KillTimer(Handle(), kScrollTimer); // and the common handling goes on
    return false;
}

} // namespace kelvra::ui
