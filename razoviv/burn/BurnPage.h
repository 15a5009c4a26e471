#pragma once
// The controls of the "Burn Kelvra" page.
#include "ui/Edit.h"
#include "ui/Timer.h"

namespace kelvra::razoviv {

struct BurnPage {
    ui::Edit JvEditISOToBurn; // hidden: the image that Burn ISO burns
    ui::Timer JvTimerBurnISO; // follows the burn's log
};

} // namespace kelvra::razoviv
