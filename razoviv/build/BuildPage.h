#pragma once
// The controls of the "Create Kelvra" page.
#include "ui/Button.h"
#include "ui/FileNameEdit.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/LogView.h"
#include "ui/Prompt.h"
#include "ui/ProgressBar.h"
#include "ui/Timer.h"
#include "ui/ToolRun.h"
#include "ui/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace kelvra::razoviv {

struct BuildPage {
    ui::GroupBox JvGroupBox3;               // "Select a new ISO name"
    ui::FileNameEdit JvComboEditNewISOName; // the new image, with a save dialog
    ui::Button JvXPButton1;                 // "Create ISO"
    ui::GroupBox JvGroupBox4;               // "Status"
    ui::Label JvStaticText1;                // the output file's size
    ui::ProgressBar JvXPProgressBar1;
    ui::LogView MemoCreateISO;
    ui::FileDialogRequest JvSaveDialogNewISOName;
    ui::Timer JvTimerCreateISO;         // follows the build's log
    ui::WorkerThread JvThreadCreateISO; // writes CreateISO.bat and runs it
    // The file the running build writes (empty between runs); it takes the new name on success.
    std::string partImage;
    std::atomic<bool> partCreated = false; // by this run (the worker sets it)
    ui::Label progressText; // share done, speed and time left beside the bar
    ui::ToolRun run;
    std::int64_t estimate = 0; // the size the new image should reach
    // The new image's SHA-256, taken while mkisofs wrote it (empty when it could not be).
    std::string partSha256;
};

} // namespace kelvra::razoviv
