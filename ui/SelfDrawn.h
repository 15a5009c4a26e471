#pragma once
#include "Control.h"

namespace kelvra::ui {

// A control that draws itself (labels, the gauge, the scrolling text): the kind of control
// paints and answers the messages of its own (a timer, the mouse) first; the text's changes
// repaint it.
class SelfDrawn : public Control {
  public:
    ~SelfDrawn() override;

  protected:
    // windowClass: from RegisterWindowClass with SelfDrawn::WindowProc.
    void CreateSelfDrawn(const Place& place, const wchar_t* windowClass,
                         const std::string& text = {});
    // The face colour, then the text (when shown) in that font, colour and DrawText format.
    void DrawLabel(HDC dc, HFONT font, COLORREF color, UINT format, bool withText = true) const;
    virtual void Paint(HDC dc) = 0;
    // True when the message was answered, with its result; otherwise the common handling
    // follows.
    virtual bool OnMessage(UINT /*msg*/, WPARAM, LPARAM, LRESULT& /*result*/) { return false; }
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
};

} // namespace kelvra::ui
