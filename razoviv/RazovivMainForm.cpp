#include "razoviv/RazovivMainForm.h"

#include "common/PathText.h"
#include "common/ExecAndWait.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/Application.h"

namespace kelvra::razoviv {

namespace {
constexpr int kClientWidth = 699, kClientHeight = 490;
} // namespace

TMainForm::TMainForm(StartupEnvironment environment)
    : EndStartedProcesses(&kelvra::EndStartedProcesses),
      // At once, as the program ended itself by name before: no clean-up of ours follows.
      EndProgram([] { TerminateProcess(GetCurrentProcess(), 0); }),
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

    CreateWelcomePage();
    CreateSourcePage();
    CreateModulesPages();
    CreateBootOptionsPage();
    CreateBuildPage();
    CreateBurnPage();
    CreateUsbPage();
    CreateLastPage();

    JvWizard1.SetActivePage(JvWizardInteriorPage1);
}

} // namespace kelvra::razoviv
