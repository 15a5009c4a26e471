// The controls of the "Modify boot options" page.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

void TMainForm::CreateBootOptionsPage() {}

} // namespace kelvra::razoviv
