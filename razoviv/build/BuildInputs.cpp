// Where the build's lists and options come from: the controls of the earlier pages.
#include "razoviv/RazovivMainForm.h"

namespace kelvra::razoviv {

void TMainForm::ReadEarlierPages(CreateIsoSnapshot& s) {
    s.modules = AddModules.JvListBoxModules.Items();
    s.optional = AddModules.JvListBoxOptional.Items();
    s.extra = AddModules.JvListBoxExtra.Items();
    s.removals = RemoveModules.JvListBox1.Items();
    s.wallpaper = BootOptions.JvFilenameEditWallpaper.FileName();
    // A disabled field means the user cancelled the replacement of the image's root copy.
    s.rootCopyFieldEnabled = BootOptions.JvDirectoryRootCopy.Enabled();
}

} // namespace kelvra::razoviv
