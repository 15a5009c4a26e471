#pragma once
// The controls of the first and the last page.
#include "ui/CheckBox.h"
#include "ui/GroupBox.h"
#include "ui/ScrollText.h"

namespace kelvra::razoviv {

// "Welcome"
struct WelcomePage {
    ui::ScrollText JvScrollTextWelcomeText;
};

// "Boot Kelvra"
struct BootPage {
    ui::GroupBox JvGroupBoxWhatsNext;
    ui::CheckBox JvCheckBoxShutDown;
};

} // namespace kelvra::razoviv
