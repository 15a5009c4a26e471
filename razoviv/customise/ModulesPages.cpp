// The controls of the "Add modules" and "Remove modules" pages.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/shell/PageLayout.h"

namespace kelvra::razoviv {

void TMainForm::CreateModulesPages() {
    RemoveModules.JvDriveCombo1.Create(JvWizardInteriorPage4.At(kPageLeft, kPageTop, 145, 21),
                                       {DRIVE_FIXED, DRIVE_REMOTE, DRIVE_CDROM});
    RemoveModules.JvDriveCombo1.SetEnabled(false); // follows the source, not the user
}

} // namespace kelvra::razoviv

namespace kelvra::razoviv {

// SCAFFOLD: replaced by the estimate over the source tree and the lists.
std::int64_t TMainForm::EstimateImageSize() {
    return 0;
}

} // namespace kelvra::razoviv
