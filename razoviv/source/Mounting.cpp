// Mounting and unmounting images with the external tools.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

// SCAFFOLD: replaced by the mount request; until then nothing gets mounted.
void TMainForm::JvXPButtonMountClick() {}

} // namespace kelvra::razoviv
