// The controls of the "Add modules" and "Remove modules" pages.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

void TMainForm::CreateModulesPages() {}

} // namespace kelvra::razoviv

namespace kelvra::razoviv {

// SCAFFOLD: replaced by the estimate over the source tree and the lists.
std::int64_t TMainForm::EstimateImageSize() {
    return 0;
}

} // namespace kelvra::razoviv
