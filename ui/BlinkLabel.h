#pragma once
#include "Gdi.h"
#include "SelfDrawn.h"

namespace kelvra::ui {

// A centred, word-wrapped label in its own colour and font whose text can blink: while
// blinking, the text is drawn every other half second.
class BlinkLabel : public SelfDrawn {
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
    void Paint(HDC dc) override;
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    COLORREF color_ = RGB(0, 0, 0);
    Font font_;
    bool blinking_ = false;
    bool phaseOn_ = true;
};

} // namespace kelvra::ui
