// The source-type choice of the "Select source" page.
#include "razoviv/RazovivMainForm.h"

#include <iterator>

namespace kelvra::razoviv {

void TMainForm::JvRadioGroupModeClick() {
    // Items on screen: "CD-ROM", "ISO-Default", "ISO-Daemon tools".
    static constexpr TSourceMode kModes[] = {smCdRom, smFileDisk, smDaemonTools};
    const int item = Source.JvRadioGroupMode.ItemIndex();
    if (item < 0 || item >= static_cast<int>(std::size(kModes)))
        return;
    SourceMode = kModes[item];
    // The image name and a mounted image stay as they are: the user may come back to them.
    const bool fromDisc = SourceMode == smCdRom;
    Source.JvGroupBox12.SetEnabled(fromDisc);
    Source.JvDriveComboCDROM.SetEnabled(fromDisc);
    Source.JvFilenameEditISOFilename.SetEnabled(!fromDisc);
    Source.JvXPButtonMount.SetEnabled(!fromDisc);
}

} // namespace kelvra::razoviv
