#pragma once
#include "Gdi.h"
#include "SelfDrawn.h"

#include <vector>

namespace kelvra::ui {

// Lines of text that scroll upward continuously: they enter at the bottom edge, leave at the
// top, and start again from the bottom once the last line has gone.
class ScrollText : public SelfDrawn {
  public:
    ~ScrollText() override;
    // Left-aligned lines on the button-face colour, in the given font size (points).
    void Create(const Place& place, const std::vector<std::string>& lines, int points);
    const std::vector<std::string>& Lines() const { return lines_; }
    void SetActive(bool active);
    bool Active() const { return active_; }
    // How far the text has moved up, in device pixels, since it last entered at the bottom.
    int Offset() const { return offset_; }

  private:
    void Paint(HDC dc) override;
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void Step();

    std::vector<std::string> lines_;
    Font font_;
    int lineHeight_ = 16;
    int offset_ = 0;
    bool active_ = false;
};

} // namespace kelvra::ui
