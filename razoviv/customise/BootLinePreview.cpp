// The boot line preview of "Modify boot options": a read-only line below the options that
// follows every change of a box, the Xorg group, a password and the custom text.
#include "razoviv/customise/BootLinePreviewRules.h"
#include "razoviv/customise/CustomiseInternal.h"
#include "razoviv/shell/PageLayout.h"

#include <windows.h>

namespace kelvra::razoviv {

void UpdateBootLinePreview(TMainForm& form) {
    BootOptionsPage& b = form.BootOptions;
    if (!b.EditBootLine.Handle())
        return;
    BootChoices choices = CurrentBootChoices(form);
    const BootLinePreview preview = PreviewBootLine(b.configLines, choices);
    SecureZeroMemory(choices.webconfigPasswordText.data(), choices.webconfigPasswordText.size());
    SecureZeroMemory(choices.rootPasswordText.data(), choices.rootPasswordText.size());
    b.EditBootLine.SetText(preview.line);
    b.LabelBootLineNote.SetText(BootLineNote(preview, b.configRead));
}

void CreateBootLinePreview(TMainForm& form) {
    BootOptionsPage& b = form.BootOptions;
    ui::WizardPage& page = form.JvWizardInteriorPage5;
    // Below the custom options, where the wallpaper and root-copy groups leave room on the left,
    // the note; across the page's foot, the line.
    const int lower = kPageTop + 176;
    b.LabelBootLineNote.Create(page.At(kPageLeft, lower + 60, 216, 48), "");
    b.GroupBoxBootLine.Create(page.At(kPageLeft, lower + 114, kPageInnerWidth, 46),
                              "Boot line written &into isolinux.cfg");
    b.EditBootLine.Create(b.GroupBoxBootLine.At(10, 18, kPageInnerWidth - 20, 20), "",
                          ES_AUTOHSCROLL);
    b.EditBootLine.SetReadOnly(true);
    b.EditBootLine.SetHint("The append line as leaving this page writes it; passwords show as "
                           "asterisks");

    auto update = [&form] { UpdateBootLinePreview(form); };
    for (const PlainOptionBox& row : PlainOptionBoxes())
        (b.*row.box).OnClick = update;
    b.JvRadioGroupXOrg.OnClick = update;
    b.JvEditCustom.OnChange = update;
    // The password boxes keep their own reaction (the dialog); the preview follows it.
    for (ui::CheckBox* box : {&b.CheckBoxAsk, &b.CheckBoxWebconfigPassword,
                              &b.CheckBoxRootPasswordAsk, &b.CheckBoxRootPassWord}) {
        box->OnClick = [own = box->OnClick, update] {
            if (own)
                own();
            update();
        };
    }
    update();
}

} // namespace kelvra::razoviv
