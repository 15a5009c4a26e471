#pragma once
// The module pages' decisions that need no window: file masks, tab texts, the size estimate
// and the gauge, hiding listed files, and how the splitters share the page's width.
#include <cstdint>
#include "razoviv/source/DistroKind.h"
#include "common/PathText.h"
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

// Both file views start with every module file.
inline constexpr std::string_view kStartMask = "*.img;*.mo";
inline constexpr std::string_view kAnyFileMask = "*.*";
inline constexpr int kGaugeMax = 700; // MB of a CD
inline constexpr int kGaugeStart = 200;

// Module files of a layout: 4 "*.img", 5 "*.mo"; any other kind keeps the current mask.
std::string ModuleMask(TDistroKind distroKind, std::string_view current);
// Once a source is confirmed: as ModuleMask, and kind 0 "*.Dummy", which matches nothing.
std::string SourceMask(TDistroKind distroKind, std::string_view current);
// The removal view: every file in the folder extra at the drive's root ("E:\extra", exact
// case), module files elsewhere.
std::string RemoveViewMask(std::string_view folder, TDistroKind distroKind,
                           std::string_view current);

// The tabs of "Add modules": 0 /modules, 1 /optional, 2 /extra.
struct AddTab {
    const char* caption;
    const char* hint; // what the folder means to the live system
    const char* addHint;
    const char* oopsHint;
    const char* header;
};
const AddTab& AddTabAt(int tab);
inline constexpr int kAddTabCount = 3;
// The mask of the local view when the tab becomes active.
std::string AddViewMask(int tab, TDistroKind distroKind, std::string_view current);

// Size of the new image in bytes: the source's size, plus every listed file to add, less every
// file to remove. No source (an image file that is gone): 0. A file that is gone counts 0.
std::int64_t
EstimateImageBytes(std::optional<std::int64_t> sourceSize,
                   const std::vector<const std::vector<std::string>*>& addLists,
                   const std::vector<std::string>& removeList,
                   const std::function<std::optional<std::int64_t>(const std::string&)>& sizeOf);
// Whole mebibytes (each division truncating toward zero), clamped to the gauge's 0..700.
int GaugeValueFor(std::int64_t estimateBytes);
std::string GaugeHint(int gaugeValue);

// Indices (ascending) of the view's items whose full path is an entry of one of the lists
// (exact, case-sensitive).
std::vector<int> ListedItems(std::string_view folder, const std::vector<std::string>& items,
                             const std::vector<const std::vector<std::string>*>& lists);

// Widths of the left pane (folders and files) and of its folder column, in design pixels,
// fitted to the width the two panes share with the right pane.
struct PaneWidths {
    int column, left;
};
inline constexpr int kSplitterWidth = 4;
inline constexpr int kMinLeftPane = 100, kMinColumn = 50, kMinFileView = 50, kMinRightPane = 100;
PaneWidths FitPanes(PaneWidths wanted, int sharedWidth);

} // namespace kelvra::razoviv
