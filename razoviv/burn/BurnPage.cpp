// The controls of the "Burn Kelvra" page.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

void TMainForm::CreateBurnPage() {
    Burn.JvTimerBurnISO.SetInterval(500);
}

} // namespace kelvra::razoviv
