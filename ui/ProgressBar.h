#pragma once
#include "Control.h"

namespace kelvra::ui {

// A progress bar from 0 to its maximum (100 at first).
class ProgressBar : public Control {
  public:
    void Create(const Place& place);
    void SetPosition(int position);
    int Position() const;
    void SetMax(int max);
    int Max() const;
};

} // namespace kelvra::ui
