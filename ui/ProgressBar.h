#pragma once
#include "Control.h"

namespace kelvra::ui {

// A progress bar from 0 to 100.
class ProgressBar : public Control {
  public:
    void Create(const Place& place);
    void SetPosition(int percent);
    int Position() const;
};

} // namespace kelvra::ui
