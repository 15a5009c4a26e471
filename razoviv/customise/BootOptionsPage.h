#pragma once
// The controls of the "Modify boot options" page, and the password dialog that its password
// boxes show.
#include "razoviv/RazovivPassWordForm.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/FileNameEdit.h"
#include "ui/FolderEdit.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"
#include "ui/RadioGroup.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

struct BootOptionsPage {
    ui::RadioGroup JvRadioGroupXOrg; // "nogui", "gui", "guisafe", "guifast"
    ui::GroupBox JvGroupBox5;        // "Hardware"
    ui::CheckBox CheckBoxNoHotplug, CheckBoxNoDMA, CheckBoxNoAGP, CheckBoxNoPCMCIA, CheckBoxNoCD,
        CheckBoxNoHD, CheckBoxNoSound;
    ui::GroupBox JvGroupBox15; // "Root password"
    ui::CheckBox CheckBoxRootPasswordAsk, CheckBoxRootPassWord;
    ui::GroupBox JvGroupBox8; // "Webconfig"
    ui::CheckBox CheckBoxAsk, CheckBoxWebconfigPassword;
    ui::GroupBox JvGroupBox6; // "CD"
    ui::CheckBox CheckBoxCopyToRam;
    ui::GroupBox JvGroupBox7; // "Boot options"
    ui::CheckBox CheckBoxfloppy, CheckBoxDebug, CheckBoxNoGuest;
    ui::GroupBox JvGroupBox9; // "Custom bootoptions"
    ui::Edit JvEditCustom;
    ui::GroupBox JvGroupBox16; // "Custom KDE /  XFCE wallpaper"
    ui::FileNameEdit JvFilenameEditWallpaper;
    ui::GroupBox JvGroupBox17; // "MyRootcopy folder"
    ui::FolderEdit JvDirectoryRootCopy;
    // The append line that leaving the page writes, as the options stand (BootLinePreview.cpp).
    ui::GroupBox GroupBoxBootLine;
    ui::Edit EditBootLine; // read-only
    ui::Label LabelBootLineNote;
    // The workspace copy of isolinux.cfg as read from the source; empty before that.
    std::vector<std::string> configLines;
    bool configRead = false;
};

// The check box of each plain boot option (the rules' table gives its word's place in the
// option string), in the order the page shows them in their group boxes.
struct PlainOptionBox {
    std::string_view word;
    ui::CheckBox BootOptionsPage::*box;
    const char* hint;
};
std::span<const PlainOptionBox> PlainOptionBoxes();

} // namespace kelvra::razoviv
