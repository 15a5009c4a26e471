#pragma once
#include "Control.h"

namespace kelvra::ui {

class Label : public Control {
  public:
    void Create(const Place& place, const std::string& text, DWORD style = SS_LEFT);
};

} // namespace kelvra::ui
