// The controls of the "Create Kelvra stick" page.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

void TMainForm::CreateUsbPage() {
    Usb.JvTimerCreateUSB.SetInterval(500);
}

} // namespace kelvra::razoviv
