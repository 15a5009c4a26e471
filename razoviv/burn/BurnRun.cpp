// The burn run: BurnISO.bat, its worker, the log view and the verdict.
#include "razoviv/RazovivMainForm.h"
#include "common/Files.h"

#include "common/ExecAndWait.h"
#include "common/FileChecks.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "razoviv/burn/BurnRules.h"
#include "razoviv/shell/StartupRules.h"
#include "common/SystemInfo.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <exception>

namespace kelvra::razoviv {

void TMainForm::WriteBurnIsoBatch(const std::string& batchFile) {
    const bool cdromSource = SourceMode == smCdRom;
    if (cdromSource && PathExists(programFolder_ + "cdrecord.exe")) {
        // Whether or not the copy works, the batch calls the workspace's copy.
        CopyFileW(Widen(programFolder_ + "cdrecord.exe").c_str(),
                  Widen(CdrecordPathFor(programFolder_, WorkDir, true)).c_str(), FALSE);
        // The recorders the scan found through the program folder's cdrecord.ini must be
        // found by the copy too.
        if (PathExists(programFolder_ + "cdrecord.ini"))
            CopyFileW(Widen(programFolder_ + "cdrecord.ini").c_str(),
                      Widen(WorkDir + "\\cdrecord.ini").c_str(), FALSE);
    }
    BurnSettings settings;
    settings.cdrecord = BatchPathOf(CdrecordPathFor(programFolder_, WorkDir, cdromSource));
    settings.device = DeviceAddressOf(Burn.JvComboBoxDevice.Text());
    settings.image = BatchPathOf(Burn.JvEditISOToBurn.Text());
    settings.erase = Burn.JvCheckBoxErase.Checked();
    settings.burnFree = Burn.JvRadioGroupBurnFree.ItemIndex() == 1;
    settings.overburn = Burn.JvRadioGroupOverburn.ItemIndex() == 1;
    WriteBatchFile(batchFile, BurnIsoBatchLines(settings));
    BurnCommandCount = CdrecordCommandCount(settings);
}

void TMainForm::JvXPButtonBurnClick() {
    // A second press before the worker has greyed the button must not rewrite the batch file
    // or empty the log of the burn that runs.
    if (Burn.JvThreadBurnISO.Running())
        return;
    // An erase or a burn of something that is no image would leave a blank disc.
    const std::string image = Burn.JvEditISOToBurn.Text();
    if (!IsIsoImage(image)) {
        ui::ShowMessage(Handle(), UnusableImageMessage(image, PathExists(image)),
                        std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        JvStatusBar1.SetSimpleText("Failed.");
        return;
    }
    try {
        WriteBurnIsoBatch(BurnIsoBatchFile);
        JvStatusBar1.SetSimpleText("Burning your CD.. ");
        ShowLogFile(BurnIsoLogFile, Burn.MemoBurnISO, lmOpen);
    } catch (const std::exception& e) {
        // Nothing has been disabled yet: the page stays as it was, ready for another try.
        ui::ShowMessage(Handle(), e.what(), std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        JvStatusBar1.SetSimpleText("Failed.");
        return;
    }
    Burn.JvThreadBurnISO.Start();
}

void TMainForm::JvThreadBurnISOExecute() {
    ui::Application& app = ui::Application::Instance();
    app.Post([this] {
        Burn.JvXPButtonBurn.SetEnabled(false);
        JvWizardInteriorPage7.SetButtonEnabled(ui::WizardButton::Back, false);
        JvWizardInteriorPage7.SetButtonEnabled(ui::WizardButton::Next, false);
        Burn.JvTimerBurnISO.SetEnabled(true);
    });
    ExecAndWait(BurnIsoBatchFile, "", SW_HIDE, true, 0);
    app.Post([this] {
        Burn.JvTimerBurnISO.SetEnabled(false);
        Burn.JvXPButtonBurn.SetEnabled(true);
    });
}

void TMainForm::JvTimerBurnISOTimer() {
    // A look that fails has said so in a message box, during which the timer fires again.
    if (Burn.inTick)
        return;
    Burn.inTick = true;
    try {
        ShowLogFile(BurnIsoLogFile, Burn.MemoBurnISO, lmPoll);
    } catch (const std::exception&) {
        // Reported already; the next tick looks again.
    }
    Burn.inTick = false;
}

void TMainForm::JvThreadBurnISOFinish() {
    ShowLogFile(BurnIsoLogFile, Burn.MemoBurnISO, lmClose);
    // cdrecord was ended by the close request, which goes on to end the program.
    if (Closing)
        return;
    const std::string image = Burn.JvEditISOToBurn.Text();
    std::optional<std::string> log = ReadFileBytes(BurnIsoLogFile);
    if (log)
        Burn.MemoBurnISO.SetLogText(ToolOutputAsUtf8(*log));
    // A missing log is a burn that did not happen.
    if (log && BurnSucceeded(*log, BurnCommandCount))
        ui::ShowMessage(Handle(), BurnSuccessMessage(image), std::string(kMessageCaption),
                        MB_OK | MB_ICONINFORMATION);
    else
        ui::ShowMessage(Handle(), BurnFailureMessage(image), std::string(kMessageCaption),
                        MB_OK | MB_ICONERROR);
    JvStatusBar1.SetSimpleText("Done. ");
    JvWizardInteriorPage7.SetButtonEnabled(ui::WizardButton::Next, true);
    JvWizardInteriorPage7.SetButtonEnabled(ui::WizardButton::Back, true);
}

} // namespace kelvra::razoviv
