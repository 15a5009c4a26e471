// Where the build's lists and options come from: the controls of the earlier pages.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

void TMainForm::ReadEarlierPages(CreateIsoSnapshot& s) {
    s.modules = AddModules.JvListBoxModules.Items();
    s.optional = AddModules.JvListBoxOptional.Items();
    s.extra = AddModules.JvListBoxExtra.Items();
    s.removals = RemoveModules.JvListBox1.Items();
    // The wallpaper field and the root-copy folder field go into the snapshot here once the
    // boot options page has its controls; until then no wallpaper is chosen and the root
    // copy is not replaced.
}

} // namespace kelvra::razoviv
