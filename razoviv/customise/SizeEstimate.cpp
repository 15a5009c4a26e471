// The expected size of the new image, and the gauge that shows it.
#include "razoviv/RazovivMainForm.h"

#include "common/Unicode.h"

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

// The size of the disc in the drive; -1 when no disc can be read.
std::int64_t DiscCapacity(char drive) {
    if (!drive)
        return -1;
    const wchar_t root[] = {static_cast<wchar_t>(drive), L':', L'\\', 0};
    ULARGE_INTEGER total{};
    // An empty drive must not bring up the system's "insert a disk" box.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    BOOL ok = GetDiskFreeSpaceExW(root, nullptr, &total, nullptr);
    SetErrorMode(oldMode);
    return ok ? static_cast<std::int64_t>(total.QuadPart) : -1;
}

} // namespace

std::int64_t TMainForm::EstimateImageSize() {
    std::optional<std::int64_t> source;
    if (SourceMode == smCdRom)
        source = DiscCapacity(Source.JvDriveComboCDROM.Drive());
    else
        source = FileSize(Source.JvFilenameEditISOFilename.FileName());
    const std::vector<std::string> modules = AddModules.JvListBoxModules.Items();
    const std::vector<std::string> optional = AddModules.JvListBoxOptional.Items();
    const std::vector<std::string> extra = AddModules.JvListBoxExtra.Items();
    return EstimateImageBytes(source, {&modules, &optional, &extra},
                              RemoveModules.JvListBox1.Items(), FileSize);
}

void TMainForm::UpdateSizeGauge() {
    AddModules.LMDProgressFill1.SetValue(GaugeValueFor(EstimateImageSize()));
    // The status bar takes a hint when the mouse comes over the gauge; have it current then.
    LMDProgressFill1MouseMove();
}

} // namespace kelvra::razoviv
