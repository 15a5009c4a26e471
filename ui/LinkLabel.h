#pragma once
#include "SelfDrawn.h"

#include <functional>

namespace kelvra::ui {

// An underlined label that opens its address in the web browser when clicked. It draws
// itself in its colour, and in the hover colour while the mouse is over it.
class LinkLabel : public SelfDrawn {
  public:
    void Create(const Place& place, const std::string& text);
    void SetUrl(const std::string& url) { url_ = url; }
    const std::string& Url() const { return url_; }
    void SetColor(COLORREF color);
    COLORREF Color() const { return color_; }
    // Opens the address; the same as the user's click.
    void Click();
    // Replaces opening the browser (tests).
    std::function<void(const std::string& url)> OnOpen;

  private:
    void Paint(HDC dc) override;
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    std::string url_;
    COLORREF color_ = RGB(0, 0, 128);
    COLORREF hoverColor_ = RGB(0, 0, 255);
    bool hovered_ = false;
};

} // namespace kelvra::ui
