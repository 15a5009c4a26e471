// The controls of the "Create Kelvra" page.
#include "razoviv/RazovivMainForm.h"
#include "razoviv/shell/PageLayout.h"

namespace kelvra::razoviv {

// Builds the "Create Kelvra" page's controls and connects them to the form's handlers. It also
// sets ReadBuildInputs, which TakeCreateIsoSnapshot calls to copy the earlier pages' lists and
// options into each run's snapshot.
void TMainForm::CreateBuildPage() {
    ui::WizardPage& page = JvWizardInteriorPage6;
    BuildPage& b = Build;
    b.JvGroupBox3.Create(page.At(kPageLeft, kPageTop, kPageInnerWidth, 57),
                         "Select a new ISO na&me");
    b.JvComboEditNewISOName.Create(b.JvGroupBox3.At(16, 22, 449, 21), "ISO Files|*.ISO");
    b.JvComboEditNewISOName.SetHint("Select a new ISO image name here");
    b.JvComboEditNewISOName.Field().SetClipboardCommands(false);
    b.JvComboEditNewISOName.OnChange = [this] { JvComboEditNewISONameChange(); };
    b.JvComboEditNewISOName.OnBrowse = [this] { JvComboEditNewISONameButtonClick(); };

    b.JvXPButton1.Create(page.At(kPageLeft, kPageTop + 66, 75, 25), "Create &ISO");
    b.JvXPButton1.SetHint("Create the new ISO file.");
    // The button stays grey until JvComboEditNewISONameChange sees a non-empty name.
    b.JvXPButton1.SetEnabled(false);
    b.JvXPButton1.OnClick = [this] { JvXPButton1Click(); };

    const int statusTop = kPageTop + 100;
    // The status box fills the rest of the page, leaving 8 below it. For example, a page 400 high
    // with the box starting at 120 gives a height of 272.
    const int statusHeight = JvWizard1.PageHeight() - statusTop - 8;
    b.JvGroupBox4.Create(page.At(kPageLeft, statusTop, kPageInnerWidth, statusHeight), "Status");
    b.JvStaticText1.Create(b.JvGroupBox4.At(16, 20, 449, 16), "", SS_CENTER);
    b.JvXPProgressBar1.Create(b.JvGroupBox4.At(16, 40, 449, 16));
    b.JvXPProgressBar1.SetHint("Please be patience it takes a while.....");
    b.JvXPProgressBar1.SetPosition(0);
    b.progressText.Create(b.JvGroupBox4.At(16, 58, 449, 16), "", SS_CENTER);
    // The log starts at 78, below the labels and the bar, and ends 10 short of the box's bottom.
    // With a height of 272 it is 184 tall.
    b.MemoCreateISO.Create(b.JvGroupBox4.At(16, 78, 449, statusHeight - 88), true);

    b.JvSaveDialogNewISOName.title = "Kelvra creator save ISO";
    b.JvSaveDialogNewISOName.defaultExt = "ISO";
    b.JvSaveDialogNewISOName.filter = "ISO Files|*.ISO";
    b.JvSaveDialogNewISOName.save = true;

    b.JvTimerCreateISO.SetInterval(500);
    b.JvThreadCreateISO.ErrorCaption = std::string("Kelvra creator");
    b.run.Attach(b.JvThreadCreateISO, b.JvTimerCreateISO, &b.JvXPProgressBar1, &b.progressText,
                 [this] { return Handle(); });
    // OnTools runs on the worker to write and run the batch file. OnLook and OnMeasure feed the
    // size label, the log and the bar. OnVerdict ends the run, and OnDiscard removes an unfinished
    // image.
    b.run.OnTools = [this] { JvThreadCreateISOExecute(); };
    b.run.OnLook = [this] { LookAtBuild(); };
    b.run.OnMeasure = [this] { return MeasureBuild(); };
    b.run.OnVerdict = [this] { JvThreadCreateISOFinish(); };
    b.run.OnDiscard = [this] { DiscardRunningBuild(); };

    ReadBuildInputs = [this](CreateIsoSnapshot& s) { ReadEarlierPages(s); };
    CreateTestBootButtons();
}

} // namespace kelvra::razoviv
