#include "razoviv/RazovivMainForm.h"

#include "common/BatchText.h"
#include "common/KillProcessByName.h"
#include "razoviv/shell/StartupRules.h"
#include "razoviv/shell/WelcomeText.h"
#include "ui/Application.h"

namespace kelvra::razoviv {

namespace {
constexpr int kClientWidth = 699, kClientHeight = 490;
constexpr int kPageLeft = 24, kPageTop = 88; // below the page header
constexpr int kPageInnerWidth = 481;
} // namespace

TMainForm::TMainForm(StartupEnvironment environment)
    : KillProcess([](const std::string& name) { return KillProcessByName(name); }),
      environment_(std::move(environment)), programFolder_(FolderOf(environment_.programPath)) {}

TMainForm::~TMainForm() = default;

bool TMainForm::Initialize() {
    ui::Application::Instance().Initialize();
    CreateComponents();
    FormCreate();
    return !startupFailed_;
}

void TMainForm::CreateComponents() {
    // The caption is set by FormCreate.
    Create("", kClientWidth, kClientHeight, false);

    JvStatusBar1.Create(this);
    int statusHeight = MulDiv(JvStatusBar1.HeightPixels(), 96, ui::Scale(96));
    JvWizard1.Create(At(0, 0, kClientWidth, kClientHeight - statusHeight), "Kelvra creator");
    JvWizard1.OnActivePageChanged = [this] { JvWizard1ActivePageChanged(); };
    JvWizard1.OnCancelButtonClick = [this] { JvWizard1CancelButtonClick(); };

    struct PageText {
        ui::WizardPage& page;
        const char* caption;
        const char* subtitle;
    };
    for (const PageText& p : {
             PageText{JvWizardInteriorPage1, "Welcome", "Welcome"},
             PageText{JvWizardInteriorPage2, "Select source", "Select source"},
             PageText{JvWizardInteriorPage3, "Add modules", "Add modules"},
             PageText{JvWizardInteriorPage4, "Remove modules", "Remove modules"},
             PageText{JvWizardInteriorPage5, "Modify boot options", "Modify boot options"},
             PageText{JvWizardInteriorPage6, "Create Kelvra", "Create Kelvra ISO"},
             PageText{JvWizardInteriorPage7, "Burn Kelvra", "Burn Kelvra ISO"},
             PageText{JvWizardInteriorPage9, "Create Kelvra stick",
                      "Create a bootable USB Vrel stick"},
             PageText{JvWizardInteriorPage8, "Boot Kelvra", "Boot Kelvra ISO"},
         })
        JvWizard1.AddPage(p.page, p.caption, p.subtitle);

    // The web link lies at the bottom left, in the button bar below the route map.
    LMDSimpleLabelWWW.Create(JvWizard1.At(12, JvWizard1.PageHeight() + 14, 220, 15),
                             "Check for updates..");
    LMDSimpleLabelWWW.SetHint("Open your Internet browser and ....");

    // Welcome
    JvWizardInteriorPage1.OnNextButtonClick = [this](bool& stop) {
        JvWizardInteriorPage1NextButtonClick(stop);
    };
    JvScrollTextWelcomeText.Create(
        JvWizardInteriorPage1.At(16, 78, JvWizard1.PageWidth() - 32, JvWizard1.PageHeight() - 86),
        WelcomeTextLines(), 10);

    // Select source
    ui::WizardPage& source = JvWizardInteriorPage2;
    JvRadioGroupMode.Create(source.At(kPageLeft, kPageTop, kPageInnerWidth, 49),
                            "Source type:", {"CD-ROM", "ISO-Default", "ISO-Daemon tools"});
    JvRadioGroupMode.SetItemIndex(0);
    JvRadioGroupMode.OnClick = [this] { JvRadioGroupModeClick(); };
    JvGroupBox12.Create(source.At(kPageLeft, 148, kPageInnerWidth, 57), "Select CD/DVD drive:");
    JvDriveComboCDROM.Create(JvGroupBox12.At(16, 22, 145, 21), {DRIVE_CDROM});
    JvGroupBox1.Create(source.At(kPageLeft, 216, kPageInnerWidth, 57), "Select an Vrel ISO image:");
    JvFilenameEditISOFilename.Create(JvGroupBox1.At(16, 22, 449, 21),
                                     "Vrel ISO Image files (*.iso)|*.iso");
    JvFilenameEditISOFilename.SetHint("Select a Vrel ISO image file");
    JvXPButtonMount.Create(source.At(kPageLeft, 288, 75, 25), "Mount");
    JvXPButtonMount.SetHint("Mount the ISO file to a free drive letter");

    // Boot Kelvra: the last page offers Back and Finish only.
    ui::WizardPage& last = JvWizardInteriorPage8;
    last.SetButtonVisible(ui::WizardButton::Next, false);
    last.SetButtonVisible(ui::WizardButton::Cancel, false);
    last.SetButtonVisible(ui::WizardButton::Finish, true);
    last.OnFinishButtonClick = [this] { JvWizardInteriorPage8FinishButtonClick(); };
    JvGroupBoxWhatsNext.Create(last.At(kPageLeft, kPageTop, kPageInnerWidth, 65), "What's next");
    JvCheckBoxShutDown.Create(JvGroupBoxWhatsNext.At(16, 28, 440, 17),
                              " Shutdown Windows and boot Kelvra CD or USB stick");

    JvTimerCreateISO.SetInterval(500);
    JvTimerBurnISO.SetInterval(500);

    JvWizard1.SetActivePage(JvWizardInteriorPage1);
}

} // namespace kelvra::razoviv
