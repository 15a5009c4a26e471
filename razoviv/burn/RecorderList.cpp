// Finding the recorders with cdrecord's bus scan, and the source page's shortcut to the burn
// page.
#include "razoviv/RazovivMainForm.h"
#include "common/Files.h"

#include "common/ExecAndWait.h"
#include "common/Handle.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "razoviv/burn/BurnRules.h"
#include "razoviv/shell/StartupRules.h"
#include "common/SystemInfo.h"
#include "ui/Prompt.h"

#include <optional>

namespace kelvra::razoviv {

// BatchPathOf is applied to the program folder before ScanBusBatchLines builds the three lines.
// Per the header, the folder ends in a backslash.
void TMainForm::WriteScanBusBatch(const std::string& batchFile) {
    WriteBatchFile(batchFile, ScanBusBatchLines(BatchPathOf(programFolder_)));
}

// Every recorder-related control on the burn page is switched together. A failed scan disables
// them; they are enabled once a log exists.
void TMainForm::EnableRecorderControls(bool enable) {
    Burn.JvComboBoxDevice.SetEnabled(enable);
    Burn.JvXPButtonBurn.SetEnabled(enable);
    Burn.JvRadioGroupBurnFree.SetEnabled(enable);
    Burn.JvRadioGroupOverburn.SetEnabled(enable);
    Burn.JvGroupBoxCDRWErase.SetEnabled(enable);
    Burn.JvComboBoxSpeed.SetEnabled(enable);
    Burn.JvCheckBoxErase.SetEnabled(enable);
    Burn.MemoBurnISO.SetEnabled(enable);
}

// Returns true only when this scan's log was read and parsed to at least one recorder entry. A
// timeout, a missing log, an unreadable log or an empty parse all give false.
bool TMainForm::FillRecorderList() {
    bool result = false;
    WriteScanBusBatch(ScanBusBatchFile);
    // An old log is removed first, so that the existence check after the run can only see a log
    // written by this scan.
    if (PathExists(ScanBusLogFile))
        DeleteFileW(Widen(ScanBusLogFile).c_str());
    if (!ExecAndWait(ScanBusBatchFile, "", SW_HIDE, true, ScanBusTimeLimit)) {
        // A scan still running is left to run.
        EnableRecorderControls(false);
        JvStatusBar1.SetSimpleText("Failed.");
        return false;
    }
    // No log means the batch ran but wrote nothing; the controls are left as they were.
    if (!PathExists(ScanBusLogFile))
        return false;
    EnableRecorderControls(true);
    // A log that cannot be read is taken as one without recorders.
    try {
        if (std::optional<std::string> log = ReadFileBytes(ScanBusLogFile)) {
            RecorderScan scan = ParseScanBusLog(*log);
            std::string buffer;
            // The device lines become the hidden buffer, one CRLF-terminated line each, converted
            // like the rest of the tool output.
            for (const std::string& line : scan.deviceLines)
                buffer += ToolOutputAsUtf8(line) + "\r\n";
            Burn.MemoEx1.SetLogText(buffer);
            for (const std::string& entry : scan.entries)
                Burn.JvComboBoxDevice.Add(ToolOutputAsUtf8(entry));
            result = !scan.entries.empty();
        }
    } catch (const std::exception&) {
    }
    // Selection runs over the whole list, so a list holding entries before this scan also gets an
    // index. For example, with entries "0,0,0 'DVD-ROM'" and "0,1,0 'CD-RW'", index 1 is chosen.
    if (Burn.JvComboBoxDevice.Count() > 0)
        Burn.JvComboBoxDevice.SetItemIndex(RecorderToSelect(Burn.JvComboBoxDevice.Items()));
    return result;
}

// With a mounted image file as source, SourceDrive is pointed at the mount drive. On success it
// opens the burn page with the source ISO filled in and Back disabled.
void TMainForm::JvXPButtonBurnThisISOClick() {
    if (SourceMode == smFileDisk)
        SourceDrive = MountDrive;
    JvStatusBar1.SetSimpleText("Try to get CD recorder info.. ");
    bool found = false;
    try {
        found = FillRecorderList();
    } catch (const std::exception& e) {
        // ScanBus.bat could not be written.
        ui::ShowMessage(Handle(), e.what(), std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        JvStatusBar1.SetSimpleText("Failed.");
        return;
    }
    // This covers every false from FillRecorderList, including a scan that timed out.
    if (!found) {
        ui::ShowMessage(Handle(), std::string(kNoRecorderShortcutMessage),
                        std::string(kMessageCaption), MB_OK | MB_ICONERROR);
        JvStatusBar1.SetSimpleText("Failed.");
        return;
    }
    JvStatusBar1.SetSimpleText("Done.");
    JvWizardInteriorPage7.SetButtonEnabled(ui::WizardButton::Back, false);
    Burn.JvEditISOToBurn.SetText(Source.JvFilenameEditISOFilename.FileName());
    JvWizard1.SetActivePage(JvWizardInteriorPage7);
}

} // namespace kelvra::razoviv
