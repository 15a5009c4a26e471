// The controls of the first and the last page.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/shell/PageLayout.h"
#include "razoviv/shell/WelcomeText.h"

namespace kelvra::razoviv {

void TMainForm::CreateWelcomePage() {
    Welcome.JvScrollTextWelcomeText.Create(
        JvWizardInteriorPage1.At(16, 78, JvWizard1.PageWidth() - 32, JvWizard1.PageHeight() - 86),
        WelcomeTextLines(), 10);
}

void TMainForm::CreateLastPage() {
    // Boot Kelvra: the last page offers Back and Finish only.
    ui::WizardPage& last = JvWizardInteriorPage8;
    last.SetButtonVisible(ui::WizardButton::Next, false);
    last.SetButtonVisible(ui::WizardButton::Cancel, false);
    last.SetButtonVisible(ui::WizardButton::Finish, true);
    Last.JvGroupBoxWhatsNext.Create(last.At(kPageLeft, kPageTop, kPageInnerWidth, 65),
                                    "What's next");
    Last.JvCheckBoxShutDown.Create(Last.JvGroupBoxWhatsNext.At(16, 28, 440, 17),
                                   " Shutdown &Windows and boot Kelvra CD or USB stick");
}

} // namespace kelvra::razoviv
