#pragma once
#include "Control.h"

namespace kelvra::ui {

// A framed caption. Controls "in" it are created in its parent, offset by its origin, so their
// notifications reach the same container.
class GroupBox : public Control {
  public:
    void Create(const Place& place, const std::string& caption);
    // A place inside the box, in coordinates relative to the box.
    Place At(int x, int y, int w, int h) const;

  private:
    Place place_{};
};

} // namespace kelvra::ui
