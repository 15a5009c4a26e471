// Mounting and unmounting images with the external tools.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

// SCAFFOLD: replaced by the mount request; until then nothing gets mounted.
void TMainForm::JvXPButtonMountClick() {}

// SCAFFOLD: replaced by the mount with FileDisk or Daemon Tools.
void TMainForm::MountImage(char /*drive*/, const std::string& /*image*/) {}

} // namespace kelvra::razoviv
