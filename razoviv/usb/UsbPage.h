#pragma once
// The controls of the "Create Kelvra stick" page.
#include "ui/BlinkLabel.h"
#include "ui/Button.h"
#include "ui/DriveCombo.h"
#include "ui/GroupBox.h"
#include "ui/LogView.h"
#include "ui/CheckBox.h"
#include "ui/Label.h"
#include "ui/ProgressBar.h"
#include "ui/Timer.h"
#include "ui/ToolRun.h"
#include "ui/WorkerThread.h"

#include <cstdint>
#include <string>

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
    ui::CheckBox verify; // "Verify after writing": every file compared with the image's
    ui::ProgressBar progressBar;
    ui::Label progressText;
    ui::ToolRun run;
    // Of the run, taken on the UI thread at its start.
    bool verifyAsked = true;
    char stick = '\0', tree = '\0';
    std::uint64_t treeSize = 0, usedBefore = 0;
    // What the check found (set on the worker, read once it has ended).
    std::string verifyFailure;
    bool verified = false;
};

} // namespace kelvra::razoviv
