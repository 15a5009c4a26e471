// The controls of the "Burn Kelvra" page.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/shell/PageLayout.h"
#include "razoviv/shell/StartupRules.h"

namespace kelvra::razoviv {

// CreateBurnPage builds the controls of the burn page inside its group boxes and wires up the burn
// run. ToolRun ties together the worker thread, the 500 ms timer, the progress bar and the
// progress text, and calls back into the form for the tool's work (OnTools), for each look at
// BurnISO's log (OnLook), for the progress measure and for the verdict. The measure uses the
// recorder's own megabyte counts once ShowLogFile has read them from the log; before that, it is
// zero of the image's size. The method also hooks the source page's Burn this ISO button, so that
// page must be created first. Both radio groups start at Disable and Verify starts checked. The
// device log view and the image edit are created tiny and hidden, since they only hold text. A
// megabyte count shifted by 20 gives bytes, the image size's unit: 3 of 700 MB gives 3145728 of
// 734003200.
void TMainForm::CreateBurnPage() {
    ui::WizardPage& page = JvWizardInteriorPage7;
    BurnPage& b = Burn;
    b.JvGroupBox10.Create(page.At(kPageLeft, 80, kPageInnerWidth, 136),
                          "CD\\DVD recorder settings");
    b.JvLabel2.CreateCaption(b.JvGroupBox10.At(16, 24, 60, 15), "&Recorder:");
    b.JvComboBoxDevice.Create(b.JvGroupBox10.At(80, 20, 385, 21), {}, true);
    b.JvComboBoxDevice.SetHint("Available CD-ROM CD-R(W) DVD and DVD-R(W) drives");
    b.MemoEx1.Create(page.At(0, 0, 10, 10));
    b.MemoEx1.SetVisible(false);
    b.JvLabel3.CreateCaption(b.JvGroupBox10.At(16, 52, 60, 15), "S&peed:");
    b.JvComboBoxSpeed.Create(b.JvGroupBox10.At(80, 48, 73, 21),
                             {"40", "20", "10", "8", "4", "2", "1"}, false, "MAX");
    b.JvComboBoxSpeed.SetHint("Select a speed incase of problems");
    b.JvRadioGroupBurnFree.Create(b.JvGroupBox10.At(16, 78, 145, 46), "B&urnfree",
                                  {"Disable", "Enable"});
    b.JvRadioGroupBurnFree.SetItemIndex(0);
    b.JvRadioGroupBurnFree.SetHint("Enable or disable the burnproof feature");
    b.JvRadioGroupOverburn.Create(b.JvGroupBox10.At(169, 78, 145, 46), "Ov&erburn",
                                  {"Disable", "Enable"});
    b.JvRadioGroupOverburn.SetItemIndex(0);
    b.JvRadioGroupOverburn.SetHint("Allow overburn");
    b.JvGroupBoxCDRWErase.Create(b.JvGroupBox10.At(322, 78, 143, 46), "CD-RW");
    b.JvGroupBoxCDRWErase.SetHint("Erase the CD-RW first.");
    b.JvCheckBoxErase.Create(b.JvGroupBox10.At(334, 98, 120, 17), "Er&ase");
    b.JvEditISOToBurn.Create(page.At(0, 0, 10, 10));
    b.JvEditISOToBurn.SetVisible(false);
    b.JvXPButtonBurn.Create(page.At(kPageLeft, 224, 75, 25), "Burn &ISO");
    b.JvXPButtonBurn.SetHint("Burn the ISO...");
    b.JvXPButtonBurn.OnClick = [this] { JvXPButtonBurnClick(); };
    b.verify.Create(page.At(kPageLeft + 90, 228, 200, 17), "Verify after wri&ting");
    b.verify.SetHint("Read the disc back after the burn and compare it with the image.");
    b.verify.SetChecked(true);
    b.JvGroupBox11.Create(page.At(kPageLeft, 256, kPageInnerWidth, 160), "Status");
    b.progressBar.Create(b.JvGroupBox11.At(10, 18, kPageInnerWidth - 20, 14));
    b.progressText.Create(b.JvGroupBox11.At(10, 34, kPageInnerWidth - 20, 15), "", SS_CENTER);
    b.MemoBurnISO.Create(b.JvGroupBox11.At(10, 52, kPageInnerWidth - 20, 98), true);

    // The shortcut lies on the source page, which is made before this one.
    Source.JvXPButtonBurnThisISO.OnClick = [this] { JvXPButtonBurnThisISOClick(); };

    b.JvTimerBurnISO.SetInterval(500);
    b.JvThreadBurnISO.ErrorCaption = std::string(kMessageCaption);
    b.run.Attach(b.JvThreadBurnISO, b.JvTimerBurnISO, &b.progressBar, &b.progressText,
                 [this] { return Handle(); });
    b.run.OnTools = [this] { JvThreadBurnISOExecute(); };
    b.run.OnLook = [this] { ShowLogFile(BurnIsoLogFile, Burn.MemoBurnISO, lmPoll); };
    b.run.OnMeasure = [this] {
        // The recorder's own count, of its track's total; before its first line, the image.
        if (Burn.trackMb > 0)
            return ui::RunMeasure{Burn.writtenMb << 20, Burn.trackMb << 20};
        return ui::RunMeasure{0, Burn.imageSize};
    };
    b.run.OnVerdict = [this] { JvThreadBurnISOFinish(); };
}

} // namespace kelvra::razoviv
