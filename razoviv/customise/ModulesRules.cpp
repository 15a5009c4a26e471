/*
 * Window-free rules of the module pages: masks chosen from the distribution kind and folder, the
 * tab texts, the size estimate and its gauge value, which view items are already listed, and pane
 * widths held to their minimums. ModuleMask underlies SourceMask, RemoveViewMask and AddViewMask.
 */
#include "razoviv/customise/ModulesRules.h"
#include "common/PathText.h"

#include <algorithm>
#include <unordered_set>

namespace kelvra::razoviv {

std::string ModuleMask(TDistroKind distroKind, std::string_view current) {
    switch (distroKind) {
    case dkImgModules:
        return "*.img";
    case dkMoModules:
        return "*.mo";
    case dkNone:
        // dkNone, and any kind not named here, leaves the switch and keeps the current mask.
        break;
    }
    return std::string(current);
}

std::string SourceMask(TDistroKind distroKind, std::string_view current) {
    return distroKind == dkNone ? "*.Dummy" : ModuleMask(distroKind, current);
}

std::string RemoveViewMask(std::string_view folder, TDistroKind distroKind,
                           std::string_view current) {
    // Only the first three characters are skipped, so "E:\extra" matches while "E:\extra\sub" and
    // "E:\Extra" do not.
    if (folder.size() >= 3 && folder.substr(3) == "extra")
        return std::string(kAnyFileMask);
    return ModuleMask(distroKind, current);
}

const AddTab& AddTabAt(int tab) {
    static const AddTab tabs[kAddTabCount] = {
        {"/modules", "Modules in this directory are automaticly inserted at boot time.",
         "Add the selected module to the /module directory",
         "Remove the selected module to the /module directory", " Available modules"},
        {"/optional",
         "Modules in the /optional directory are NOT inserted automaticly. You can insert them "
         "manually.",
         "Add the selected module to the /optional directory",
         "Remove the selected module to the /optional directory", " Available modules"},
        {"/extra", "Put all your other favourite files in this directory",
         "Add the selected file to the /extra directory",
         "Remove the selected file from the /extra directory", " Available files"},
    };
    // An out-of-range tab is clamped, so -1 gives /modules and 5 gives /extra.
    return tabs[std::clamp(tab, 0, kAddTabCount - 1)];
}

std::string AddViewMask(int tab, TDistroKind distroKind, std::string_view current) {
    return tab == 2 ? std::string(kAnyFileMask) : ModuleMask(distroKind, current);
}

std::int64_t
EstimateImageBytes(std::optional<std::int64_t> sourceSize,
                   const std::vector<const std::vector<std::string>*>& addLists,
                   const std::vector<std::string>& removeList,
                   const std::function<std::optional<std::int64_t>(const std::string&)>& sizeOf) {
    // Without a source size the estimate is 0, whatever the lists hold.
    if (!sourceSize)
        return 0;
    std::int64_t total = *sourceSize;
    for (const auto* list : addLists)
        for (const std::string& path : *list)
            total += sizeOf(path).value_or(0);
    for (const std::string& path : removeList)
        total -= sizeOf(path).value_or(0);
    return total;
}

int GaugeValueFor(std::int64_t estimateBytes) {
    // 734003200 bytes is 700 MiB and fills the gauge; a negative estimate left by removals clamps
    // to 0.
    const std::int64_t mebibytes = estimateBytes / 1024 / 1024;
    return static_cast<int>(std::clamp<std::int64_t>(mebibytes, 0, kGaugeMax));
}

std::string GaugeHint(int gaugeValue) {
    return "Current ISO size is " + std::to_string(gaugeValue) + "Mb";
}

std::vector<int> ListedItems(std::string_view folder, const std::vector<std::string>& items,
                             const std::vector<const std::vector<std::string>*>& lists) {
    // One look-up per item instead of a pass over the view per entry: a folder of thousands
    // of files with a long list stays quick.
    std::unordered_set<std::string> listed;
    for (const auto* list : lists)
        listed.insert(list->begin(), list->end());
    std::vector<int> hits;
    if (listed.empty())
        return hits;
    std::string path = JoinPath(folder, "");
    const size_t stem = path.size();
    for (size_t i = 0; i < items.size(); ++i) {
        // One buffer keeps the folder prefix, and only the item name is swapped on each pass.
        path.resize(stem);
        path += items[i];
        if (listed.count(path))
            hits.push_back(static_cast<int>(i));
    }
    return hits;
}

PaneWidths FitPanes(PaneWidths wanted, int sharedWidth) {
    // The left pane must hold the minimum column, the splitter and the minimum view: max(100, 50 +
    // 4 + 50) = 104.
    const int leftFloor = std::max(kMinLeftPane, kMinColumn + kSplitterWidth + kMinFileView);
    // Keeps at least 100 pixels for the lists; when the page is too narrow for that, the floor
    // wins.
    const int leftCeiling = std::max(leftFloor, sharedWidth - kMinRightPane);
    PaneWidths fitted;
    fitted.left = std::clamp(wanted.left, leftFloor, leftCeiling);
    // Since left is at least 104, the upper bound is at least 50, so the clamp's range is never
    // reversed.
    fitted.column =
        std::clamp(wanted.column, kMinColumn, fitted.left - kSplitterWidth - kMinFileView);
    return fitted;
}

} // namespace kelvra::razoviv
