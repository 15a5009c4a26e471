#pragma once
// The controls of the "Create Kelvra" page.
#include "ui/FileNameEdit.h"
#include "ui/Timer.h"

namespace kelvra::razoviv {

struct BuildPage {
    ui::FileNameEdit JvComboEditNewISOName; // the new image, with a save dialog
    ui::Timer JvTimerCreateISO;             // follows the build's log
};

} // namespace kelvra::razoviv
