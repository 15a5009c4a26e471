#pragma once
#include "Gdi.h"
#include "Control.h"

namespace kelvra::ui {

// A read-only, multi-line text view for a tool's log: text is appended at the end and the
// view follows it.
class LogView : public Control {
  public:
    // fixedPitch: Courier New instead of the form's font.
    void Create(const Place& place, bool fixedPitch = false);
    ~LogView() override;
    // Replaces the whole text (line breaks CR LF or LF) and shows its end.
    void SetLogText(const std::string& text);
    // Adds text at the end and shows it.
    void Append(const std::string& text);
    void Clear() { SetLogText({}); }
    // The whole text, with CR LF line breaks.
    std::string LogText() const { return Text(); }
    // How far the view is scrolled sideways (0: lines show from their first character).
    int SidewaysScroll() const;

  private:
    void ShowLastLine();
    Font font_;
};

} // namespace kelvra::ui
