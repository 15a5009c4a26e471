// Finding the recorders with cdrecord's bus scan.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

// SCAFFOLD: replaced by the bus scan.
bool TMainForm::FillRecorderList() {
    return false;
}

} // namespace kelvra::razoviv
