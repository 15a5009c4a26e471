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

bool TMainForm::Initialize(bool laterPages) {
    ui::Application::Instance().Initialize();
    laterPages_ = laterPages;
    CreateComponents();
    FormCreate();
    if (startupFailed_)
        return false;
    if (!laterPages)
        EnsurePages();
    return true;
}

void TMainForm::EnsurePages() {
    if (pagesMade_)
        return;
    pagesMade_ = true;
    if (Handle())
        KillTimer(Handle(), kLaterPagesTimer);
    ShellStartup();
    CreateSourcePage();
    CreateModulesPages();
    CreateBootOptionsPage();
    CreateBuildPage();
    CreateBurnPage();
    CreateUsbPage();
    CreateLastPage();
    // What start-up found, on the pages that show it.
    ShowLocalBrowserAtStart();
    UpdateSourceChoices(true);
    // Most users have an image, not a disc. A project opened later sets its own type.
    if (Source.JvRadioGroupMode.ItemEnabled(1))
        Source.JvRadioGroupMode.SetItemIndex(1);
    JvRadioGroupModeClick();
    Burn.MemoBurnISO.SetHint(BurnIsoLogFile);
    // The new controls' tooltips take the hint settings too.
    ui::Application::Instance().SetHintHidePause(1000);
}

void TMainForm::CreateComponents() {
    // The caption is set by FormCreate.
    Create("", kClientWidth, kClientHeight, false);

    JvStatusBar1.Create(this);
    int statusHeight = MulDiv(JvStatusBar1.HeightPixels(), 96, ui::Scale(96));
    JvWizard1.Create(At(0, 0, kClientWidth, kClientHeight - statusHeight), "Kelvra creator");
    JvWizard1.OnActivePageChanged = [this] { JvWizard1ActivePageChanged(); };
    JvWizard1.OnCancelButtonClick = [this] { JvWizard1CancelButtonClick(); };

    // The pages in the wizard's order, and what Next does on each (the handlers live with
    // their pages' subsystems).
    using NextHandler = void (TMainForm::*)(bool&);
    struct PageRow {
        ui::WizardPage& page;
        const char* caption;
        const char* subtitle;
        NextHandler next;
    };
    for (const PageRow& p : {
             PageRow{JvWizardInteriorPage1, "Welcome", "Welcome",
                     &TMainForm::JvWizardInteriorPage1NextButtonClick},
             PageRow{JvWizardInteriorPage2, "Select source", "Select source",
                     &TMainForm::JvWizardInteriorPage2NextButtonClick},
             PageRow{JvWizardInteriorPage3, "Add modules", "Add modules", nullptr},
             PageRow{JvWizardInteriorPage4, "Remove modules", "Remove modules",
                     &TMainForm::JvWizardInteriorPage4NextButtonClick},
             PageRow{JvWizardInteriorPage5, "Modify boot options", "Modify boot options",
                     &TMainForm::JvWizardInteriorPage5NextButtonClick},
             PageRow{JvWizardInteriorPage6, "Create Kelvra", "Create Kelvra ISO",
                     &TMainForm::JvWizardInteriorPage6NextButtonClick},
             PageRow{JvWizardInteriorPage7, "Burn Kelvra", "Burn Kelvra ISO",
                     &TMainForm::JvWizardInteriorPage7NextButtonClick},
             PageRow{JvWizardInteriorPage9, "Create Kelvra stick",
                     "Create a bootable USB Vrel stick", nullptr},
             PageRow{JvWizardInteriorPage8, "Boot Kelvra", "Boot Kelvra ISO", nullptr},
         }) {
        JvWizard1.AddPage(p.page, p.caption, p.subtitle);
        if (p.next)
            p.page.OnNextButtonClick = [this, next = p.next](bool& stop) { (this->*next)(stop); };
    }
    JvWizardInteriorPage8.OnFinishButtonClick = [this] { JvWizardInteriorPage8FinishButtonClick(); };

    // The web link lies at the bottom left, in the button bar below the route map.
    LMDSimpleLabelWWW.Create(JvWizard1.At(12, JvWizard1.PageHeight() + 14, 220, 15),
                             "Check for updates..");
    LMDSimpleLabelWWW.SetHint("Open your Internet browser and ....");

    // Creating every page's controls is most of the start-up; a user sees the first page
    // alone, so the others are made when the window is up (EnsurePages).
    CreateWelcomePage();
    CreateProjectButtons();

    JvWizard1.SetActivePage(JvWizardInteriorPage1);
    JvWizard1.OnPageShowing = [this] { EnsurePages(); };
}

} // namespace kelvra::razoviv
