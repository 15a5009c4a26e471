// The controls of the "Select source" page.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/shell/PageLayout.h"

namespace kelvra::razoviv {

void TMainForm::CreateSourcePage() {
    ui::WizardPage& page = JvWizardInteriorPage2;
    SourcePage& s = Source;
    page.OnNextButtonClick = [this](bool& stop) { JvWizardInteriorPage2NextButtonClick(stop); };
    s.JvRadioGroupMode.Create(page.At(kPageLeft, kPageTop, kPageInnerWidth, 49),
                              "Source type:", {"CD-ROM", "ISO-Default", "ISO-Daemon tools"});
    s.JvRadioGroupMode.SetItemIndex(0);
    s.JvRadioGroupMode.OnClick = [this] { JvRadioGroupModeClick(); };
    s.JvGroupBox12.Create(page.At(kPageLeft, 148, kPageInnerWidth, 57), "Select CD/DVD drive:");
    s.JvDriveComboCDROM.Create(s.JvGroupBox12.At(16, 22, 145, 21), {DRIVE_CDROM});
    s.JvGroupBox1.Create(page.At(kPageLeft, 216, kPageInnerWidth, 57), "Select an Vrel ISO image:");
    s.JvFilenameEditISOFilename.Create(s.JvGroupBox1.At(16, 22, 449, 21),
                                       "Vrel ISO Image files (*.iso)|*.iso");
    s.JvFilenameEditISOFilename.SetHint("Select a Vrel ISO image file");
    s.JvXPButtonMount.Create(page.At(kPageLeft, 288, 75, 25), "Mount");
    s.JvXPButtonMount.SetHint("Mount the ISO file to a free drive letter");
}

} // namespace kelvra::razoviv
