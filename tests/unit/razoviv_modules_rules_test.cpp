/*
 * Checks the pure rules behind the modules page. EstimateImageBytes adds to the source image's
 * size the files on the added lists and takes off the removed ones, asking a sizeOf callback for
 * each file. GaugeValueFor turns those bytes into whole megabytes clamped to 0..700, and GaugeHint
 * words that value. ListedItems picks out the folder-view entries already on a list, and the mask
 * functions choose file patterns from the image layout, the tab and the folder. FitPanes bounds
 * splitter widths against a shared total.
 */
#include "razoviv/customise/ModulesRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::razoviv {
namespace {

// 64-bit because the cases reach 5 GiB plus some MiB, far past what 32 bits hold; the estimate and
// the gauge are both checked on such sums.
constexpr std::int64_t MiB = 1024 * 1024;
constexpr std::int64_t GiB = 1024 * MiB;

// Files on a pretend disk: what sizeOf finds.
struct Disk {
    std::map<std::string, std::int64_t> files;
    // Stands in as sizeOf: a path not in the map gives nullopt, which the estimate counts as 0
    // bytes.
    std::optional<std::int64_t> operator()(const std::string& path) const {
        auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional(it->second);
    }
};

// source nullopt means the image file is gone; bytes is the expected sum, which may be negative,
// and gauge is the expected clamped whole-MiB value.
struct EstimateCase {
    const char* name;
    std::optional<std::int64_t> source;
    std::vector<std::string> modules, optional, extra, removed;
    std::int64_t bytes;
    int gauge;
};

TEST(ModulesEstimate, SourcePlusAddedLessRemovedInWholeMegabytesOnTheGauge) {
    const Disk disk{{
        {R"(C:\m\a.mo)", 3 * MiB},
        {R"(C:\m\b.mo)", 2 * MiB},
        {R"(D:\c.mo)", 1 * MiB},
        {R"(E:\modules\kde.mo)", 50 * MiB},
        {R"(C:\m\big.iso)", 5 * GiB},
    }};
    // Worked values: 123456789 / 1048576 is about 117.7, truncated to 117, and 1048575 gives 0.
    // 100 + 3 + 2 + 1 = 106 MiB. A gone file adds 0, so 100 + 3 = 103. 300 - 50 + 1 = 251. 10 - 50
    // = -40 MiB stays negative in bytes but shows as 0. Anything over 700 MiB shows as 700. A
    // source of -1 passes through unchanged as -1, unlike nullopt, which gives 0.
    const EstimateCase cases[] = {
        {"700 MiB image", 700 * MiB, {}, {}, {}, {}, 700 * MiB, 700},
        {"one byte short of a MiB", 1048575, {}, {}, {}, {}, 1048575, 0},
        {"123456789 bytes", 123456789, {}, {}, {}, {}, 123456789, 117},
        {"every list counts",
         100 * MiB,
         {R"(C:\m\a.mo)"},
         {R"(C:\m\b.mo)"},
         {R"(D:\c.mo)"},
         {},
         106 * MiB,
         106},
        {"a listed file that is gone counts 0",
         100 * MiB,
         {R"(C:\m\gone.mo)", R"(C:\m\a.mo)"},
         {},
         {},
         {R"(E:\modules\gone.mo)"},
         103 * MiB,
         103},
        {"removing 50 MB then adding 1 MB",
         300 * MiB,
         {},
         {R"(D:\c.mo)"},
         {},
         {R"(E:\modules\kde.mo)"},
         251 * MiB,
         251},
        {"image file gone: 0 whatever the lists hold",
         std::nullopt,
         {R"(C:\m\a.mo)"},
         {},
         {},
         {},
         0,
         0},
        {"5 GiB image is neither negative nor wrapped",
         5 * GiB,
         {R"(C:\m\a.mo)"},
         {},
         {},
         {},
         5 * GiB + 3 * MiB,
         700},
        {"a 5 GiB file added to a small image",
         10 * MiB,
         {R"(C:\m\big.iso)"},
         {},
         {},
         {},
         5 * GiB + 10 * MiB,
         700},
        {"removals larger than the rest empty the gauge",
         10 * MiB,
         {},
         {},
         {},
         {R"(E:\modules\kde.mo)"},
         -40 * MiB,
         0},
        {"a CD drive without a readable disc", -1, {}, {}, {}, {}, -1, 0},
    };
    for (const EstimateCase& c : cases) {
        const std::int64_t bytes =
            EstimateImageBytes(c.source, {&c.modules, &c.optional, &c.extra}, c.removed, disk);
        EXPECT_EQ(bytes, c.bytes) << c.name;
        EXPECT_EQ(GaugeValueFor(bytes), c.gauge) << c.name;
    }
}

// Before is 400 MiB; after is 400 + 1 - 50 = 351, so the gauge drops by 49.
TEST(ModulesEstimate, MarkingForRemovalThenAddingOneMegabyteLowersTheGaugeBy49) {
    const Disk disk{{{R"(E:\modules\kde.mo)", 50 * MiB}, {R"(D:\one.mo)", 1 * MiB}}};
    const std::vector<std::string> none, added{R"(D:\one.mo)"}, removed{R"(E:\modules\kde.mo)"};
    const int before = GaugeValueFor(EstimateImageBytes(400 * MiB, {&none}, none, disk));
    const int after = GaugeValueFor(EstimateImageBytes(400 * MiB, {&added}, removed, disk));
    EXPECT_EQ(before - after, 49);
}

// The clamped value is printed straight before "Mb", so 900 MiB reads as 700Mb.
TEST(ModulesGauge, HintNamesTheClampedValueWithoutABlankBeforeMb) {
    EXPECT_EQ(GaugeHint(GaugeValueFor(123456789)), "Current ISO size is 117Mb");
    EXPECT_EQ(GaugeHint(GaugeValueFor(900 * MiB)), "Current ISO size is 700Mb");
    EXPECT_EQ(GaugeHint(GaugeValueFor(0)), "Current ISO size is 0Mb");
}

struct HideCase {
    const char* name;
    std::string folder;
    std::vector<std::string> items;
    std::vector<std::vector<std::string>> lists;
    std::vector<int> hidden;
};

// An item is hidden when folder, one backslash and its name, matched with case, is on any list. A
// root folder already ending in a backslash gets none added. The expected result is ascending
// indexes, each once, whatever the lists' order or duplicates.
TEST(ModulesHide, EveryItemWhoseFullPathIsListedAndNoOther) {
    const HideCase cases[] = {
        {"nothing listed", R"(C:\Downloads)", {"a.mo", "b.mo"}, {{}, {}, {}}, {}},
        {"one per list, in any order",
         R"(C:\Downloads)",
         {"a.mo", "b.mo", "c.mo", "d.mo"},
         {{R"(C:\Downloads\d.mo)"}, {R"(C:\Downloads\a.mo)"}, {R"(C:\Downloads\c.mo)"}},
         {0, 2, 3}},
        {"root folder: one backslash", R"(D:\)", {"kde.mo", "x.mo"}, {{R"(D:\kde.mo)"}}, {0}},
        {"case counts", R"(C:\m)", {"KDE.mo", "kde.mo"}, {{R"(C:\m\kde.mo)"}}, {1}},
        {"another folder's file stays",
         R"(C:\m)",
         {"kde.mo"},
         {{R"(C:\other\kde.mo)", R"(C:\m\sub\kde.mo)"}},
         {}},
        {"the same path on two lists hides it once",
         R"(C:\m)",
         {"kde.mo"},
         {{R"(C:\m\kde.mo)"}, {R"(C:\m\kde.mo)"}},
         {0}},
        {"names with spaces and & % ! ^ ( ) ' é",
         R"(C:\My Mods & 100% !^()' é)",
         {"a b.mo", "é.mo"},
         {{R"(C:\My Mods & 100% !^()' é\é.mo)"}},
         {1}},
    };
    for (const HideCase& c : cases) {
        std::vector<const std::vector<std::string>*> lists;
        for (const auto& list : c.lists)
            lists.push_back(&list);
        EXPECT_EQ(ListedItems(c.folder, c.items, lists), c.hidden) << c.name;
    }
}

// With kStartMask, SourceMask gives the layout's pattern, and dkNone gives "*.Dummy". A value
// outside the enum keeps the mask it was given.
TEST(ModulesMasks, FollowTheLayoutTheTabAndTheFolder) {
    EXPECT_EQ(SourceMask(dkNone, kStartMask), "*.Dummy");
    EXPECT_EQ(SourceMask(dkImgModules, kStartMask), "*.img");
    EXPECT_EQ(SourceMask(dkMoModules, kStartMask), "*.mo");
    EXPECT_EQ(SourceMask(static_cast<TDistroKind>(3), "*.mo"),
              "*.mo"); // an unknown layout keeps the mask

    // Tab 2 always shows "*.*". Tabs 0 and 1 take the layout's pattern, and under dkNone they keep
    // the current mask.
    struct {
        int tab;
        TDistroKind kind;
        std::string current, mask;
    } tabs[] = {
        {0, dkMoModules, "*.*", "*.mo"},   {1, dkImgModules, "*.*", "*.img"},
        {2, dkMoModules, "*.mo", "*.*"},   {0, dkNone, "*.*", "*.*"},
        {1, dkNone, "*.Dummy", "*.Dummy"},
    };
    for (const auto& t : tabs)
        EXPECT_EQ(AddViewMask(t.tab, t.kind, t.current), t.mask) << t.tab << " " << int{t.kind};

    // Only the exact spelling E:\extra gives "*.*": other case or a subfolder of it gets the
    // layout's pattern. With dkNone, any other folder shows both module kinds.
    struct {
        std::string folder;
        TDistroKind kind;
        std::string mask;
    } folders[] = {
        {R"(E:\extra)", dkMoModules, "*.*"},      {R"(E:\Extra)", dkMoModules, "*.mo"},
        {R"(E:\EXTRA)", dkImgModules, "*.img"},   {R"(E:\extra\docs)", dkMoModules, "*.mo"},
        {R"(E:\Modules)", dkImgModules, "*.img"}, {R"(E:\)", dkNone, "*.img;*.mo"},
        {R"(E:\extra)", dkNone, "*.*"},
    };
    for (const auto& f : folders)
        EXPECT_EQ(RemoveViewMask(f.folder, f.kind, kStartMask), f.mask) << f.folder;
}

TEST(ModulesTabs, HintsAndHeadersOfEachTab) {
    // The hints and headers of tabs 0..2 are compared verbatim, wording included.
    EXPECT_STREQ(AddTabAt(0).addHint, "Add the selected module to the /module directory");
    EXPECT_STREQ(AddTabAt(0).oopsHint, "Remove the selected module to the /module directory");
    EXPECT_STREQ(AddTabAt(1).addHint, "Add the selected module to the /optional directory");
    EXPECT_STREQ(AddTabAt(1).oopsHint, "Remove the selected module to the /optional directory");
    EXPECT_STREQ(AddTabAt(2).addHint, "Add the selected file to the /extra directory");
    EXPECT_STREQ(AddTabAt(2).oopsHint, "Remove the selected file from the /extra directory");
    EXPECT_STREQ(AddTabAt(0).header, " Available modules");
    EXPECT_STREQ(AddTabAt(1).header, " Available modules");
    EXPECT_STREQ(AddTabAt(2).header, " Available files");
}

// With 426 shared, fitting 420 leaves the right pane 426 - 326 = 100. A column of 250 is cut to
// 208 when left is 262, and a column of 10 is raised to 50.
TEST(ModulesPanes, SplittersKeepEachPaneWithinItsLimits) {
    const int shared = 426;
    struct {
        PaneWidths wanted, fitted;
    } cases[] = {
        {{118, 262}, {118, 262}}, // as designed
        {{118, 20}, {50, 104}},   // left pane squeezed: the column and the view keep 50 each
        {{10, 262}, {50, 262}},   // column at least 50
        {{250, 262}, {208, 262}}, // the file view keeps 50
        {{118, 420}, {118, 326}}, // the right pane keeps 100
    };
    for (const auto& c : cases) {
        const PaneWidths f = FitPanes(c.wanted, shared);
        EXPECT_EQ(f.column, c.fitted.column) << c.wanted.column << "/" << c.wanted.left;
        EXPECT_EQ(f.left, c.fitted.left) << c.wanted.column << "/" << c.wanted.left;
    }
}

} // namespace
} // namespace kelvra::razoviv
