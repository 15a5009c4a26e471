// The wizard frame's handlers: page changes, hints, the last page and closing.
#include "razoviv/RazovivMainForm.h"
#include "common/Handle.h"

#include "common/BatchText.h"
#include "razoviv/shell/StartupRules.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <string>

namespace kelvra::razoviv {

namespace {
constexpr const char* kProductSite = "https://kelvra.example.org";
constexpr const char* kDistributionSite = "https://vrel.example.org";

// The system's shut-down dialog (shell32 ordinal 60), owned by the given window.
void ShowExitWindowsDialog(HWND owner) {
    using ExitWindowsDialogFn = void(WINAPI*)(HWND);
    Module shell(LoadLibraryW(L"shell32.dll"));
    if (!shell)
        return;
    auto dialog = reinterpret_cast<ExitWindowsDialogFn>(
        reinterpret_cast<void*>(GetProcAddress(shell.get(), MAKEINTRESOURCEA(60))));
    if (dialog)
        dialog(owner);
}
} // namespace

void TMainForm::JvWizard1ActivePageChanged() {
    if (JvWizard1.ActivePage() == &JvWizardInteriorPage6)
        BuildPageEntered();
    if (JvWizard1.ActivePage() == &JvWizardInteriorPage7)
        SelectProjectRecorder();
    struct Link {
        const ui::WizardPage* page;
        const char* text;
        const char* site;
        const char* path;
    };
    const Link links[] = {
        {&JvWizardInteriorPage1, "Check for updates..", kProductSite, "/"},
        {&JvWizardInteriorPage2, "Check for new ISO images..", kDistributionSite, "/download.php"},
        {&JvWizardInteriorPage3, "Check for new new modules..", kDistributionSite, "/modules.php"},
        {&JvWizardInteriorPage5, "Boot options explained on the net..", kDistributionSite,
         "/cheatcodes.php"},
    };
    for (const Link& link : links) {
        if (JvWizard1.ActivePage() == link.page) {
            LMDSimpleLabelWWW.SetText(link.text);
            LMDSimpleLabelWWW.SetUrl(std::string(link.site) + link.path);
            LMDSimpleLabelWWW.SetVisible(true);
            return;
        }
    }
    // Other pages keep the last text and address, out of sight.
    LMDSimpleLabelWWW.SetVisible(false);
}

void TMainForm::FormShow() {
    LMDSimpleLabelWWW.SetColor(GetSysColor(COLOR_INACTIVECAPTION));
    // The timer's message comes only when no other is waiting: after the first paint.
    if (laterPages_ && !pagesMade_)
        SetTimer(Handle(), kLaterPagesTimer, USER_TIMER_MINIMUM, nullptr);
}

void TMainForm::ShowHintInStatusBar(const std::string& hint) {
    JvStatusBar1.SetSimpleText(ui::LongHint(hint));
}

void TMainForm::JvWizardInteriorPage1NextButtonClick(bool& /*stop*/) {
    // A disc may have been inserted or a drive added since the list was read.
    Source.JvDriveComboCDROM.Refresh();
}

void TMainForm::JvWizardInteriorPage8FinishButtonClick() {
    if (Last.JvCheckBoxShutDown.Checked()) {
        // Whether Windows shuts down is up to the user; the wizard stays open either way.
        ui::Prompts().Dialog("shutdown", [] {
            ShowExitWindowsDialog(GetForegroundWindow());
            return 0;
        });
        return;
    }
    JvWizard1CancelButtonClick();
}

void TMainForm::JvWizard1CancelButtonClick() {
    Close();
}

LRESULT TMainForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The session ends (the shut-down dialog of Finish, or any other way): the process goes
    // without a close request.
    if (msg == WM_ENDSESSION && wp)
        RemoveWorkspaceSecrets();
    if (msg == WM_TIMER && wp == kLaterPagesTimer) {
        EnsurePages();
        return 0;
    }
    return Form::HandleMessage(msg, wp, lp);
}

void TMainForm::FormCloseQuery(bool& canClose) {
    if (ui::ShowMessage(Handle(), "Close the Kelvra creator wizard?", std::string(kMessageCaption),
                        MB_YESNO | MB_ICONQUESTION) != IDYES) {
        canClose = false;
        return;
    }
    Closing = true;
    EnsurePages();
    // No verdict follows, and a check of a result stops.
    Build.run.RequestClose();
    Burn.run.RequestClose();
    Usb.run.RequestClose();
    Burn.JvTimerBurnISO.SetEnabled(false);
    Build.JvTimerCreateISO.SetEnabled(false);
    Usb.JvTimerCreateUSB.SetEnabled(false);
    // Tools of a run that is still going, ours only (mkisofs, cdrecord, xcopy and what they
    // started); their workers are not waited for. Another user's or program's tools of the
    // same names are none of ours.
    EndStartedProcesses();
    DiscardRunningBuild();
    // The passwords stay only in the new image and on the stick.
    RemoveWorkspaceSecrets();
    // On Windows 95, 98 and ME a mounted image stays mounted.
    if (IsWinNT)
        ReleaseStickMount();
    if (ImageMounted && IsWinNT)
        UnmountImage(MountDrive);
    // Ends this program; other running copies of it go on. Nothing after this runs when it
    // works.
    EndProgram();
    ui::Application::Instance().Terminate();
}

} // namespace kelvra::razoviv
