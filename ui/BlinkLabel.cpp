/*
 * Draws a label whose text can blink on a half-second timer. Create registers the self-drawn
 * window class once and builds the label's font. SetBlinking starts or stops the timer. Each tick
 * flips phaseOn_ and repaints, and Paint draws the text only while TextShown holds.
 */
#include "BlinkLabel.h"

#include "common/Unicode.h"

namespace kelvra::ui {

namespace {
constexpr UINT_PTR kBlinkTimer = 1;
constexpr UINT kBlinkMs = 500;
} // namespace

void BlinkLabel::Create(const Place& place, const std::string& text, COLORREF color, int pointSize,
                        const wchar_t* face) {
    // The function-local static registers the class on the first Create only; later labels reuse
    // the name.
    static const wchar_t* windowClass =
        RegisterWindowClass(L"KelvraBlinkLabel", &SelfDrawn::WindowProc);
    color_ = color;
    // A negative height asks for the character height; for 10 pt at 120 DPI, Scale(96) is 120 and
    // MulDiv(10, 120, 72) gives 17, so the height is -17.
    font_.reset(CreateFontW(-MulDiv(pointSize, Scale(96), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, face));
    CreateSelfDrawn(place, windowClass, text);
}

BlinkLabel::~BlinkLabel() = default;

void BlinkLabel::SetBlinking(bool blinking) {
    blinking_ = blinking;
    // Resetting the phase makes both starting and stopping show the text at once.
    phaseOn_ = true;
    if (blinking)
        SetTimer(Handle(), kBlinkTimer, kBlinkMs, nullptr);
    else
        KillTimer(Handle(), kBlinkTimer);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void BlinkLabel::Paint(HDC dc) {
    DrawLabel(dc, font_ ? font_.get() : DefaultFont(), color_, DT_CENTER | DT_WORDBREAK, TextShown());
}

bool BlinkLabel::OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    // Other timers and messages are left unhandled here.
    if (msg != WM_TIMER || wp != kBlinkTimer)
        return false;
    phaseOn_ = !phaseOn_;
    InvalidateRect(Handle(), nullptr, TRUE);
    result = 0;
    return true;
}

} // namespace kelvra::ui
