// Finding the recorders with cdrecord's bus scan, and the source page's shortcut to the burn
// page.
#include "razoviv/RazovivMainForm.h"

#include "common/ExecAndWait.h"
#include "common/Handle.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "razoviv/burn/BurnFiles.h"
#include "razoviv/burn/BurnRules.h"
#include "razoviv/shell/StartupRules.h"
#include "razoviv/shell/SystemInfo.h"
#include "ui/Prompt.h"

#include <optional>

namespace kelvra::razoviv {

void TMainForm::WriteScanBusBatch(const std::string& batchFile) {
    WriteBatchFile(batchFile, ScanBusBatchLines(BatchPathOf(programFolder_)));
}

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

bool TMainForm::FillRecorderList() {
    bool result = false;
    WriteScanBusBatch(ScanBusBatchFile);
    if (sysinfo::PathExists(ScanBusLogFile))
        DeleteFileW(Widen(ScanBusLogFile).c_str());
    if (!ExecAndWait(ScanBusBatchFile, "", SW_HIDE, true, ScanBusTimeLimit)) {
        // A scan still running is left to run.
        EnableRecorderControls(false);
        JvStatusBar1.SetSimpleText("Failed.");
        return false;
    }
    if (!sysinfo::PathExists(ScanBusLogFile))
        return false;
    EnableRecorderControls(true);
    // A log that cannot be read is taken as one without recorders.
    try {
        if (std::optional<std::string> log = ReadWholeFile(ScanBusLogFile)) {
            RecorderScan scan = ParseScanBusLog(*log);
            std::string buffer;
            for (const std::string& line : scan.deviceLines)
                buffer += ToolText(line) + "\r\n";
            Burn.MemoEx1.SetLogText(buffer);
            for (const std::string& entry : scan.entries)
                Burn.JvComboBoxDevice.Add(ToolText(entry));
            result = !scan.entries.empty();
        }
    } catch (const std::exception&) {
    }
    if (Burn.JvComboBoxDevice.Count() > 0)
        Burn.JvComboBoxDevice.SetItemIndex(RecorderToSelect(Burn.JvComboBoxDevice.Items()));
    return result;
}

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

std::optional<std::string> ReadWholeFile(const std::string& path) {
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    return bytes;
}

std::string ToolText(const std::string& bytes) {
    if (bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                             static_cast<int>(bytes.size()), nullptr, 0) > 0)
        return bytes;
    return FromAnsi(bytes);
}

} // namespace kelvra::razoviv
