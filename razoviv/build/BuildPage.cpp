// The controls of the "Create Kelvra" page.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

void TMainForm::CreateBuildPage() {
    Build.JvTimerCreateISO.SetInterval(500);
}

} // namespace kelvra::razoviv
