#pragma once
#include "Control.h"

#include <functional>

namespace kelvra::ui {

class Button : public Control {
  public:
    void Create(const Place& place, const std::string& caption);
    std::function<void()> OnClick;
    // Presses the button as a click would (only when enabled).
    void Click();
    void OnCommand(WORD code) override;
};

} // namespace kelvra::ui
