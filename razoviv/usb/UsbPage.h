#pragma once
// The controls of the "Create Kelvra stick" page.
#include "ui/Timer.h"

namespace kelvra::razoviv {

struct UsbPage {
    ui::Timer JvTimerCreateUSB; // follows the stick run's log
};

} // namespace kelvra::razoviv
