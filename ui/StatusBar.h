#pragma once
#include "Control.h"

namespace kelvra::ui {

// A status bar along the bottom of its parent with one simple panel.
class StatusBar : public Control {
  public:
    void Create(Container* parent);
    void SetSimpleText(const std::string& text);
    // Shows the text at once, also while the program is busy and paints nothing else.
    void SetSimpleTextNow(const std::string& text) {
        SetSimpleText(text);
        UpdateWindow(Handle());
    }
    std::string SimpleText() const;
    // Whether the text shows whole in the bar at its present width.
    bool Fits(const std::string& text) const;
    // Height in device pixels, as the bar sized itself.
    int HeightPixels() const;
};

} // namespace kelvra::ui
