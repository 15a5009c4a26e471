// The file view, folder tree, tabs and splitter that the module pages are built from.
#include "common_test_support.h"
#include "common/PathText.h"
#include "ui/Application.h"
#include "ui/FileView.h"
#include "ui/FolderTree.h"
#include "ui/Form.h"
#include "ui/Gauge.h"
#include "ui/ListBox.h"
#include "ui/Splitter.h"
#include "ui/TabControl.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvra;

namespace {

class Host : public ui::Form {
  public:
    Host() {
        ui::Application::Instance().Initialize();
        Create("host", 400, 300, false);
    }
    void OnDestroyed() override {} // the test's loop is not the program's
};

TEST(UiFileView, ShowsTheFilesOfItsMaskAndTellsOfEveryReadAndSelectionMove) {
    test::TempFolder folder;
    for (const char* name : {"b.img", "a.MO", "c.mod", "d.txt", "kde.mo"})
        test::WriteBytes(folder.path() + name, "x");
    CreateDirectoryW(Widen(folder.path() + "sub.mo").c_str(), nullptr);
    Host host;
    ui::FileView view;
    view.Create(host.At(0, 0, 200, 200));
    int changes = 0;
    view.OnChange = [&] { ++changes; };

    view.SetMask("*.img;*.mo");
    EXPECT_EQ(changes, 1); // a read, of no folder yet
    view.SetDirectory(folder.path());
    EXPECT_EQ(changes, 2);
    // Sorted without regard to case; folders and other extensions stay out.
    EXPECT_EQ(view.Items(), (std::vector<std::string>{"a.MO", "b.img", "kde.mo"}));
    view.SetMask("*.img;*.mo");
    EXPECT_EQ(changes, 2); // the same mask: no read
    view.SetMask("*.*");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(view.Count(), 5);
    view.SetMask("*.Dummy");
    EXPECT_EQ(view.Count(), 0);
    view.SetMask("?.mo*");
    EXPECT_EQ(view.Items(), (std::vector<std::string>{"a.MO", "c.mod"}));
    const int reads = changes;
    view.Update();
    EXPECT_EQ(changes, reads + 1);

    // The selection: by the program and by the user (a key press in the control).
    view.SetItemIndex(1);
    EXPECT_EQ(changes, reads + 2);
    EXPECT_EQ(view.FileName(), folder.path() + "c.mod");
    view.SetItemIndex(1);
    EXPECT_EQ(changes, reads + 2);
    SendMessageW(view.Handle(), WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(view.ItemIndex(), 0);
    EXPECT_EQ(changes, reads + 3);
    view.DeleteItem(0);
    EXPECT_EQ(view.Items(), (std::vector<std::string>{"c.mod"}));
    EXPECT_EQ(view.ItemIndex(), -1);
    EXPECT_EQ(view.FileName(), "");
    EXPECT_EQ(ListView_GetItemCount(view.Handle()), 1);
}

TEST(UiFolderTree, ShowsTheChainAndTheSubfoldersAndFallsBackToWhatIsThere) {
    test::TempFolder temp;
    std::string base = temp.path() + "base";
    for (const char* sub : {"", "\\Zeta", "\\alpha", "\\alpha\\deep"})
        CreateDirectoryW(Widen(base + sub).c_str(), nullptr);
    test::WriteBytes(base + "\\kde.mo", "x");
    Host host;
    ui::FileView view;
    view.Create(host.At(200, 0, 200, 200));
    ui::FolderTree tree;
    tree.Create(host.At(0, 0, 200, 200));
    tree.SetFileView(&view);
    int changes = 0;
    tree.OnChange = [&] { ++changes; };

    tree.SetDirectory(base + "\\");
    EXPECT_EQ(tree.Directory(), base);
    EXPECT_EQ(view.Directory(), base);
    EXPECT_EQ(view.Items(), (std::vector<std::string>{"kde.mo"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tree.ItemPath(0), std::string(1, base[0]) + ":\\");
    EXPECT_EQ(tree.ItemPath(tree.Count() - 3), base);
    EXPECT_EQ(tree.ItemPath(tree.Count() - 2), base + "\\alpha");
    EXPECT_EQ(tree.ItemPath(tree.Count() - 1), base + "\\Zeta");

    // A double-click on a subfolder opens it.
    tree.Open(tree.Count() - 2);
    EXPECT_EQ(tree.Directory(), base + "\\alpha");
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(view.Items().empty());

    // A folder that is not there gives its nearest parent that is.
    tree.SetDirectory(base + "\\Modules\\more");
    EXPECT_EQ(tree.Directory(), base);
    // The folder shown goes away: Update falls back too.
    tree.SetDirectory(base + "\\alpha\\deep");
    RemoveDirectoryW(Widen(base + "\\alpha\\deep").c_str());
    tree.Update();
    EXPECT_EQ(tree.Directory(), base + "\\alpha");
    // Setting the folder shown reads it again without a change event.
    test::WriteBytes(base + "\\alpha\\new.mo", "x");
    const int before = changes;
    tree.SetDirectory(base + "\\alpha");
    EXPECT_EQ(changes, before);
    EXPECT_EQ(view.Items(), (std::vector<std::string>{"new.mo"}));
}

TEST(UiTabControl, EachTabShowsItsOwnSheet) {
    Host host;
    ui::TabControl tabs;
    tabs.Create(host.At(0, 0, 300, 200), {"one", "two"});
    ui::ListBox first, second;
    first.Create(host.At(0, 0, 10, 10));
    second.Create(host.At(0, 0, 10, 10));
    tabs.SetSheet(0, first);
    tabs.SetSheet(1, second);
    int changes = 0;
    tabs.OnChange = [&] { ++changes; };
    EXPECT_EQ(tabs.TabIndex(), 0);
    EXPECT_TRUE(first.Visible());
    EXPECT_FALSE(second.Visible());
    tabs.SetTabIndex(1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(first.Visible());
    EXPECT_TRUE(second.Visible());
    // The user's key press on the tabs.
    SendMessageW(tabs.Handle(), WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(tabs.TabIndex(), 0);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(first.Visible());
    // The sheet fills the area below the tabs.
    RECT tab{}, sheet{};
    GetWindowRect(tabs.Handle(), &tab);
    GetWindowRect(first.Handle(), &sheet);
    EXPECT_GT(sheet.top, tab.top);
    EXPECT_LE(sheet.bottom, tab.bottom);
}

TEST(UiSplitter, TellsWhereTheUserDragsIt) {
    Host host;
    ui::Splitter bar;
    bar.Create(host.At(100, 0, 4, 200));
    std::vector<int> asked;
    bar.OnMoving = [&](int left) { asked.push_back(left); };
    SendMessageW(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 50));
    SendMessageW(bar.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 - ui::Scale(30), 50));
    SendMessageW(bar.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2 - ui::Scale(30), 50));
    SendMessageW(bar.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(40, 50)); // released: no drag
    EXPECT_EQ(asked, (std::vector<int>{70}));
}

TEST(UiGauge, ClampsItsValueToTheRange) {
    Host host;
    ui::Gauge gauge;
    gauge.Create(host.At(0, 0, 200, 20), 0, 700, RGB(0, 255, 0));
    for (auto [set, shown] : {std::pair{200, 200}, {900, 700}, {-5, 0}, {700, 700}}) {
        gauge.SetValue(set);
        EXPECT_EQ(gauge.Value(), shown) << set;
    }
}

} // namespace
