#pragma once
#include "Control.h"

namespace kelvra::ui {

// A centred, word-wrapped label in its own colour and font whose text can blink: while
// blinking, the text is drawn every other half second.
class BlinkLabel : public Control {
  public:
    // pointSize and face: the label's font; color: its text colour.
    void Create(const Place& place, const std::string& text, COLORREF color, int pointSize,
                const wchar_t* face);
    ~BlinkLabel() override;
    // Switching on starts with the text shown.
    void SetBlinking(bool blinking);
    bool Blinking() const { return blinking_; }
    // Whether the text is drawn at this moment (always true while not blinking).
    bool TextShown() const { return !blinking_ || phaseOn_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    void Paint(HDC dc);

    COLORREF color_ = RGB(0, 0, 0);
    HFONT font_ = nullptr;
    bool blinking_ = false;
    bool phaseOn_ = true;
};

} // namespace kelvra::ui
