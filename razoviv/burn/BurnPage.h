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
#include "ui/ProgressBar.h"
#include "ui/Timer.h"
#include "ui/ToolRun.h"
#include "ui/WorkerThread.h"

#include <cstdint>
#include <string>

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
    ui::CheckBox verify; // "Verify after writing": the disc read back and compared
    ui::ProgressBar progressBar;
    ui::Label progressText;
    ui::ToolRun run;
    // How far the recorder says it is, in its megabytes, from its progress lines.
    std::uint64_t writtenMb = 0, trackMb = 0;
    std::uint64_t imageSize = 0;
    std::string image, device; // of the run, taken on the UI thread at its start
    bool verifyAsked = true;
    // What the read-back found (set on the worker, read once it has ended).
    std::string verifyFailure; // the first difference, or why the disc could not be read
    std::string verifyNote;    // said with a success: verified, or why it was not
};

} // namespace kelvra::razoviv
