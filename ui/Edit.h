#pragma once
#include "Control.h"

#include <functional>

namespace kelvra::ui {

// A single-line edit. Any change of its text, by the user or by SetText, runs OnChange.
class Edit : public Control {
  public:
    void Create(const Place& place, const std::string& text = {}, DWORD style = 0);
    std::function<void()> OnChange;
    void SetReadOnly(bool readOnly);
    void OnCommand(WORD code) override;
};

} // namespace kelvra::ui
