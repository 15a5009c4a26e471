#pragma once
// The controls of the "Create Kelvra stick" page.
#include "ui/BlinkLabel.h"
#include "ui/Button.h"
#include "ui/DriveCombo.h"
#include "ui/GroupBox.h"
#include "ui/LogView.h"
#include "ui/Timer.h"
#include "ui/WorkerThread.h"

namespace kelvra::razoviv {

struct UsbPage {
    ui::GroupBox JvGroupBox13;
    ui::DriveCombo JvDriveComboUSB;           // the stick: removable drives (-EXPERT: fixed too)
    ui::BlinkLabel JvBehaviorLabelUSBWarning; // names the drive that will be overwritten
    ui::Button JvXPButtonCreateUSB;           // "Create USB Stick"
    ui::GroupBox JvGroupBox14;                // "Status"
    ui::LogView MemoCreateUSB;                // CreateUSB.log as the run writes it
    ui::Timer JvTimerCreateUSB;               // follows the stick run's log
    ui::WorkerThread JvThreadCreateUSB;       // runs CreateUSB.bat
    bool inTick = false; // a tick's message box must not let the next tick stack another
};

} // namespace kelvra::razoviv
