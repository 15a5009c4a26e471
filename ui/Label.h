#pragma once
#include "Control.h"

namespace kelvra::ui {

class Label : public Control {
  public:
    void Create(const Place& place, const std::string& text, DWORD style = SS_LEFT);
    // A label that names the control after it: its "&" marks the mnemonic that leads there.
    void CreateCaption(const Place& place, const std::string& text);
};

} // namespace kelvra::ui
