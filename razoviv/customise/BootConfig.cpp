// The boot loader configuration: the CD rewrite and the stick's syslinux.cfg.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

// SCAFFOLD: replaced by the rewrite of isolinux.cfg and the stick's form.
void TMainForm::WriteBootConfig(bool /*usb*/) {}

} // namespace kelvra::razoviv
