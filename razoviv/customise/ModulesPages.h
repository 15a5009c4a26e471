#pragma once
// The controls of the "Add modules" and "Remove modules" pages.
#include "ui/DriveCombo.h"

namespace kelvra::razoviv {

struct AddModulesPage {};

struct RemoveModulesPage {
    ui::DriveCombo JvDriveCombo1; // the drive of the source tree
};

} // namespace kelvra::razoviv
