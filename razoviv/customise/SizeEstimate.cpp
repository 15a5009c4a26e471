// The expected size of the new image, and the gauge that shows it.
#include "razoviv/RazovivMainForm.h"

#include "common/Folders.h"
#include "common/Unicode.h"
#include "razoviv/usb/StickDrive.h"
#include "razoviv/usb/UsbRules.h"

#include <optional>

namespace kelvra::razoviv {

namespace {

std::optional<std::int64_t> FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                     data.nFileSizeLow);
}

// What the disc in the drive holds; -1 when no disc can be read. A finished disc has no free
// room and its size is the disc's. A drive with room left (a rewritable disc still open, a
// folder that stands in for a drive) would give its whole capacity: there the files count.
std::int64_t DiscBytes(char drive) {
    if (!drive)
        return -1;
    const wchar_t root[] = {static_cast<wchar_t>(drive), L':', L'\\', 0};
    ULARGE_INTEGER total{}, free{};
    // An empty drive must not bring up the system's "insert a disk" box.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    BOOL ok = GetDiskFreeSpaceExW(root, nullptr, &total, &free);
    SetErrorMode(oldMode);
    if (!ok)
        return -1;
    if (free.QuadPart == 0)
        return static_cast<std::int64_t>(total.QuadPart);
    return TreeSize(std::string(1, drive) + ":\\");
}

} // namespace

std::int64_t TMainForm::EstimateImageSize() {
    std::optional<std::int64_t> source;
    if (SourceMode == smCdRom)
        source = DiscBytes(Source.JvDriveComboCDROM.Drive());
    else
        source = FileSize(Source.JvFilenameEditISOFilename.FileName());
    const std::vector<std::string> modules = AddModules.JvListBoxModules.Items();
    const std::vector<std::string> optional = AddModules.JvListBoxOptional.Items();
    const std::vector<std::string> extra = AddModules.JvListBoxExtra.Items();
    return EstimateImageBytes(source, {&modules, &optional, &extra},
                              RemoveModules.JvListBox1.Items(), FileSize);
}

std::optional<StickTarget> TMainForm::ChosenStickTarget() {
    const char letter = Usb.JvDriveComboUSB.Drive();
    // No stick can be made without the stick page, and a drive it would refuse is no target
    // to measure against.
    if (!JvWizardInteriorPage9.Enabled() || letter == '\0' ||
        !IsAcceptableWarningTarget(letter, SystemDrive))
        return std::nullopt;
    const DriveFacts facts = QueryDriveFacts(letter);
    if (!facts.capacity)
        return std::nullopt;
    return StickTarget{letter, *facts.capacity};
}

void TMainForm::UpdateSizeGauge() {
    const std::int64_t estimate = EstimateImageSize();
    AddModules.LMDProgressFill1.SetValue(GaugeValueFor(estimate));
    // The status bar takes a hint when the mouse comes over the gauge; have it current then.
    LMDProgressFill1MouseMove();
    ShowSizeFits(estimate);
}

void TMainForm::ShowSizeFits(std::int64_t estimate) {
    const std::string fits = SizeFitLine(estimate, ChosenStickTarget());
    for (ui::Label* line : {&AddModules.sizeFits, &RemoveModules.sizeFits})
        if (line->Text() != fits)
            line->SetText(fits);
}

} // namespace kelvra::razoviv
