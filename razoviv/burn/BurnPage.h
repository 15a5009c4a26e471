#pragma once
// The controls of the "Burn Kelvra" page.
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/LogView.h"
#include "ui/RadioGroup.h"
#include "ui/Timer.h"
#include "ui/WorkerThread.h"

namespace kelvra::razoviv {

struct BurnPage {
    ui::GroupBox JvGroupBox10; // "CD\DVD recorder settings"
    ui::Label JvLabel2;
    ui::ComboBox JvComboBoxDevice; // one entry per recorder: address, vendor, product
    ui::LogView MemoEx1;           // hidden: the device lines of the last bus scan
    ui::Label JvLabel3;
    ui::ComboBox JvComboBoxSpeed; // offered, but the burn line carries no speed
    ui::RadioGroup JvRadioGroupBurnFree;
    ui::RadioGroup JvRadioGroupOverburn;
    ui::GroupBox JvGroupBoxCDRWErase;
    ui::CheckBox JvCheckBoxErase;
    ui::Edit JvEditISOToBurn; // hidden: the image that Burn ISO burns
    ui::Button JvXPButtonBurn;
    ui::GroupBox JvGroupBox11; // "Status"
    ui::LogView MemoBurnISO;
    ui::Timer JvTimerBurnISO; // follows the burn's log
    ui::WorkerThread JvThreadBurnISO;
    bool inTick = false; // a tick's message box must not let the next tick stack another
};

} // namespace kelvra::razoviv
