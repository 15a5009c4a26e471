// The controls of the "Select source" page.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/shell/PageLayout.h"

namespace kelvra::razoviv {

void TMainForm::CreateSourcePage() {
    ui::WizardPage& page = JvWizardInteriorPage2;
    SourcePage& s = Source;
    // The item order must match the kModes table in JvRadioGroupModeClick, which maps index 0, 1
    // and 2 to smCdRom, smFileDisk and smDaemonTools; reordering the captions here silently
    // changes the chosen mode.
    s.JvRadioGroupMode.Create(page.At(kPageLeft, kPageTop, kPageInnerWidth, 49),
                              "Source type:", {"&CD-ROM", "&ISO-Default", "ISO-&Daemon tools"});
    s.JvRadioGroupMode.SetItemIndex(0);
    s.JvRadioGroupMode.OnClick = [this] { JvRadioGroupModeClick(); };
    s.LabelMountTools.Create(page.At(kPageLeft + 8, 139, kPageInnerWidth - 8, 14), "");
    s.JvGroupBox12.Create(page.At(kPageLeft, 155, kPageInnerWidth, 57), "Select CD/DVD d&rive:");
    // Only drives of the CD-ROM type are offered, and Next on this page probes the chosen disc for
    // a Vrel layout.
    s.JvDriveComboCDROM.Create(s.JvGroupBox12.At(16, 22, 145, 21), {DRIVE_CDROM});
    s.JvGroupBox1.Create(page.At(kPageLeft, 220, kPageInnerWidth, 57),
                         "Select an Vrel ISO ima&ge:");
    s.JvFilenameEditISOFilename.Create(s.JvGroupBox1.At(16, 22, 449, 21),
                                       "Vrel ISO Image files (*.iso)|*.iso");
    s.JvFilenameEditISOFilename.SetHint("Select a Vrel ISO image file");
    s.JvFilenameEditISOFilename.OnButtonClick = [this] { JvFilenameEditISOFilenameButtonClick(); };

    struct ButtonSpec {
        ui::Button& button;
        int x, w;
        const char* caption;
        const char* hint;
    };
    // The left buttons step by 83, a 75-wide button plus an 8 gap. The right pair is anchored to
    // kRight, so the burn button ends at kRight - 83, 8 pixels before the USB button, which ends
    // at kRight.
    constexpr int kRow = 288, kHeight = 25, kRight = kPageLeft + kPageInnerWidth;
    const ButtonSpec buttons[] = {
        {s.JvXPButtonMount, kPageLeft, 75, "&Mount", "Mount the ISO file to a free drive letter"},
        {s.JvXPButtonUMount, kPageLeft + 83, 75, "&Umount",
         "Umount the ISO and release the driveletter"},
        {s.JvXPButtonuMountAll, kPageLeft + 166, 75, "Umount &ALL",
         "Umount all mounted images...."},
        {s.JvXPButtonBurnThisISO, kRight - 75 - 8 - 90, 90, "Burn &this ISO",
         "Skip the wizard and burn this ISO file."},
        {s.JvXPButtonISOToUSB, kRight - 75, 75, "USB Stic&k",
         "Skip the wizard and copy this ISO to your USB stick."},
    };
    // Each spec holds a reference, so the loop creates and hints the form's own buttons rather
    // than copies.
    for (const ButtonSpec& b : buttons) {
        b.button.Create(page.At(b.x, kRow, b.w, kHeight), b.caption);
        b.button.SetHint(b.hint);
    }
    s.JvXPButtonMount.OnClick = [this] { JvXPButtonMountClick(); };
    s.JvXPButtonUMount.OnClick = [this] { JvXPButtonUMountClick(); };
    s.JvXPButtonuMountAll.OnClick = [this] { JvXPButtonuMountAllClick(); };
    // The unmount buttons start greyed and the two shortcuts past the wizard start hidden; per the
    // page's header, the shortcuts are shown only once an image is mounted.
    s.JvXPButtonUMount.SetEnabled(false);
    s.JvXPButtonuMountAll.SetEnabled(false);
    s.JvXPButtonBurnThisISO.SetVisible(false);
    s.JvXPButtonISOToUSB.SetVisible(false);
}

} // namespace kelvra::razoviv
