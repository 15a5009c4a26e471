// Where the build's lists and options come from: the controls of the earlier pages.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

// The module pages' four lists, the wallpaper field and the root-copy folder field go into
// the snapshot here; until those pages have their controls the lists stay empty, no
// wallpaper is chosen and the root copy is not replaced.
void TMainForm::ReadEarlierPages(CreateIsoSnapshot& /*s*/) {}

} // namespace kelvra::razoviv
