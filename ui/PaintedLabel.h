#pragma once
#include "Control.h"

namespace kelvra::ui {

// A label window that draws itself: the kind of label paints its text and answers the
// messages of its own (a timer, the mouse); the text's changes repaint it.
class PaintedLabel : public Control {
  public:
    ~PaintedLabel() override;

  protected:
    // windowClass: from RegisterWindowClass with PaintedLabel::WindowProc.
    void CreateLabel(const Place& place, const wchar_t* windowClass, const std::string& text);
    // The face colour, then the text (when shown) in that font, colour and DrawText format.
    void DrawLabel(HDC dc, HFONT font, COLORREF color, UINT format, bool withText = true) const;
    virtual void Paint(HDC dc) = 0;
    // True when the message was answered, with its result.
    virtual bool OnMessage(UINT /*msg*/, WPARAM, LPARAM, LRESULT& /*result*/) { return false; }
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
};

} // namespace kelvra::ui
