// The burn run: BurnISO.bat, its worker, the log view and the verdict.
#include "razoviv/RazovivMainForm.h"
#include "common/Files.h"

#include "common/ExecAndWait.h"
#include "common/FileChecks.h"
#include "common/Handle.h"
#include "common/TextFile.h"
#include "common/Unicode.h"
#include "razoviv/burn/BurnRules.h"
#include "razoviv/shell/StartupRules.h"
#include "common/SystemInfo.h"
#include "ui/Application.h"
#include "ui/Prompt.h"

#include <algorithm>
#include <exception>
#include <vector>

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
        // The disc is read back from the workspace too, beside that cdrecord.ini.
        const std::string readcd = programFolder_ + std::string(kReadcdExeName);
        if (PathExists(readcd))
            CopyFileW(Widen(readcd).c_str(),
                      Widen(WorkDir + "\\" + std::string(kReadcdExeName)).c_str(), FALSE);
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
    if (Burn.run.Running() || Burn.JvThreadBurnISO.Running())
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
    Burn.image = image;
    Burn.imageSize = static_cast<std::uint64_t>(kelvra::FileSizeOf(image).value_or(0));
    Burn.device = DeviceAddressOf(Burn.JvComboBoxDevice.Text());
    Burn.verifyAsked = Burn.verify.Checked();
    Burn.writtenMb = Burn.trackMb = 0;
    Burn.verifyFailure.clear();
    Burn.verifyNote.clear();
    Burn.JvXPButtonBurn.SetEnabled(false);
    JvWizardInteriorPage7.SetButtonEnabled(ui::WizardButton::Back, false);
    JvWizardInteriorPage7.SetButtonEnabled(ui::WizardButton::Next, false);
    Burn.run.Start();
}

void TMainForm::JvThreadBurnISOExecute() {
    ExecAndWait(BurnIsoBatchFile, "", SW_HIDE, true, 0);
    if (Burn.verifyAsked && !Burn.run.Cancelled())
        VerifyBurnedDisc();
}

void TMainForm::VerifyBurnedDisc() {
    // On the worker. A burn that failed has nothing to read back.
    const std::optional<std::string> log = ReadFileBytes(BurnIsoLogFile);
    if (!log || !BurnSucceeded(*log, BurnCommandCount))
        return;
    // With a CD as source the program's folder may be on the disc that was taken out.
    const std::string readcd = (SourceMode == smCdRom ? WorkDir + "\\" : programFolder_) +
                               std::string(kReadcdExeName);
    if (!PathExists(readcd)) {
        Burn.verifyNote = "The disc was not verified: " + std::string(kReadcdExeName) +
                          " was not found beside the program.";
        return;
    }
    kelvra::Handle image(CreateFileW(Widen(Burn.image).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!image) {
        Burn.verifyFailure = "Couldn't read " + Burn.image + " to compare the disc with it.";
        return;
    }
    const std::uint64_t total = Burn.imageSize;
    Burn.run.BeginVerifying();
    Burn.run.Verification().total = total;
    std::uint64_t offset = 0;
    std::optional<std::uint64_t> difference;
    bool imageUnreadable = false;
    std::vector<char> mine(1u << 20);
    const std::optional<unsigned long> status = ReadProcessOutput(
        readcd, ReadcdParameters(Burn.device, total), [&](const char* data, std::size_t size) {
            if (Burn.run.Cancelled())
                return false;
            // Sectors beyond the image (a burner's run-out) are not the image's.
            size = static_cast<std::size_t>(std::min<std::uint64_t>(size, total - offset));
            while (size > 0) {
                DWORD n = 0;
                const DWORD want = static_cast<DWORD>(std::min(size, mine.size()));
                if (!ReadFile(image.get(), mine.data(), want, &n, nullptr) || n != want) {
                    imageUnreadable = true;
                    return false;
                }
                for (DWORD i = 0; i < n; ++i)
                    if (mine[i] != data[i]) {
                        difference = offset + i;
                        return false;
                    }
                offset += n;
                data += n;
                size -= n;
                Burn.run.Verification().done = offset;
            }
            return offset < total;
        });
    if (Burn.run.Cancelled())
        return;
    if (difference)
        Burn.verifyFailure = "The disc differs from the image at byte " +
                             std::to_string(*difference) + ".";
    else if (imageUnreadable)
        Burn.verifyFailure = "Couldn't read " + Burn.image + " to compare the disc with it.";
    else if (!status)
        Burn.verifyNote = "The disc was not verified: " + std::string(kReadcdExeName) +
                          " could not be started.";
    else if (offset == total)
        Burn.verifyNote = "The disc was read back and equals the image.";
    else if (offset == 0)
        Burn.verifyNote = "The disc was not verified: " + std::string(kReadcdExeName) +
                          " could not read it (status " + std::to_string(*status) + ").";
    else
        Burn.verifyFailure = "The disc ends at byte " + std::to_string(offset) +
                             ", before the end of the image (" + std::to_string(total) +
                             " bytes).";
}

void TMainForm::JvTimerBurnISOTimer() {
    Burn.run.Look();
}

void TMainForm::JvThreadBurnISOFinish() {
    ShowLogFile(BurnIsoLogFile, Burn.MemoBurnISO, lmClose);
    Burn.JvXPButtonBurn.SetEnabled(true);
    // cdrecord was ended by the close request, which goes on to end the program.
    if (Closing)
        return;
    const std::string image = Burn.JvEditISOToBurn.Text();
    std::optional<std::string> log = ReadFileBytes(BurnIsoLogFile);
    if (log)
        Burn.MemoBurnISO.SetLogText(ToolOutputAsUtf8(*log));
    // A missing log is a burn that did not happen; a disc that differs is no success either.
    if (log && BurnSucceeded(*log, BurnCommandCount) && Burn.verifyFailure.empty())
        ui::ShowMessage(Handle(), BurnSuccessMessage(image, Burn.verifyNote),
                        std::string(kMessageCaption), MB_OK | MB_ICONINFORMATION);
    else
        ui::ShowMessage(Handle(), BurnFailureMessage(image, Burn.verifyFailure),
                        std::string(kMessageCaption), MB_OK | MB_ICONERROR);
    JvStatusBar1.SetSimpleText("Done. ");
    JvWizardInteriorPage7.SetButtonEnabled(ui::WizardButton::Next, true);
    JvWizardInteriorPage7.SetButtonEnabled(ui::WizardButton::Back, true);
}

} // namespace kelvra::razoviv
