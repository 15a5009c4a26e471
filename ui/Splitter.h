#pragma once
#include "Control.h"

#include <functional>

namespace kelvra::ui {

// A vertical bar that the user drags sideways. The owner decides where the bar and the panes
// go: OnMoving gets the left edge the user asks for, in design pixels of the parent.
class Splitter : public Control {
  public:
    void Create(const Place& place);
    std::function<void(int left)> OnMoving;

  private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    int grip_ = 0; // where in the bar the drag started, device pixels
};

} // namespace kelvra::ui
