#pragma once
#include "Control.h"

#include <functional>

namespace kelvra::ui {

// A check box. A change of state made by the program runs OnClick, as the user's click does.
class CheckBox : public Control {
  public:
    void Create(const Place& place, const std::string& caption);
    std::function<void()> OnClick;
    bool Checked() const;
    void SetChecked(bool checked);
    void OnCommand(WORD code) override;
};

} // namespace kelvra::ui
