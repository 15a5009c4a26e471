#pragma once
// The controls of the "Select source" page.
#include "ui/Button.h"
#include "ui/DriveCombo.h"
#include "ui/FileNameEdit.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/RadioGroup.h"

namespace kelvra::razoviv {

struct SourcePage {
    ui::RadioGroup JvRadioGroupMode; // "CD-ROM", "ISO-Default", "ISO-Daemon tools"
    ui::Label LabelMountTools; // ours: which tool to install when no image type can be used
    ui::GroupBox JvGroupBox12;
    ui::DriveCombo JvDriveComboCDROM;
    ui::GroupBox JvGroupBox1;
    ui::FileNameEdit JvFilenameEditISOFilename;
    ui::Button JvXPButtonMount;
    ui::Button JvXPButtonUMount;
    ui::Button JvXPButtonuMountAll;
    // Shortcuts past the wizard, shown once an image is mounted.
    ui::Button JvXPButtonBurnThisISO;
    ui::Button JvXPButtonISOToUSB;
};

} // namespace kelvra::razoviv
