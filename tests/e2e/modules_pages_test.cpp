// The module pages as a user meets them: a Vrel disc in a CD drive of the prefix, Next from
// "Select source" to "Add modules", a folder of the user's own opened in the local browser,
// files put on the lists and taken back, an installed module marked for removal. Screenshots
// of both pages are kept in the build tree.
#include "Automation.h"
#include "WizardFixture.h"
#include "common/Unicode.h"
#include "support/PrefixDrive.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <commctrl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace kelvra::e2e;

namespace {

// Spaces, batch metacharacters and a letter outside ASCII.
const char* const kAwkwardName = "Kelvra e2e Mods & 100% !^()' \xC3\xA9";

char FreeLetterFrom(char letter) {
    while (letter <= 'Z' && kelvra::test::DriveInUse(letter))
        ++letter;
    return letter;
}

std::string DocumentsFolder() {
    wchar_t path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, path)))
        return {};
    return kelvra::Narrow(path);
}

// A folder with files, removed with everything in it at the end.
struct Folder {
    Folder(std::string path, const std::vector<std::string>& files) : path(std::move(path)) {
        std::filesystem::create_directories(kelvra::Widen(this->path));
        for (const std::string& f : files)
            WriteBytes(this->path + "\\" + f, "module " + f);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(kelvra::Widen(path), ignored);
    }
    std::string path;
};

// List box items, as the user reads them (trimmed of the folder tree's indentation). Empty
// when the program changes the list while it is read: the callers wait and read again.
std::vector<std::string> ListItems(const Window& list) {
    std::vector<std::string> items;
    LRESULT n = SendMessageW(list.Handle(), LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        LRESULT length = SendMessageW(list.Handle(), LB_GETTEXTLEN, i, 0);
        if (length < 0)
            return {};
        std::wstring text(length + 1, L'\0');
        LRESULT got =
            SendMessageW(list.Handle(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        if (got < 0 || got > length)
            return {};
        text.resize(got);
        std::string item = kelvra::Narrow(text);
        const size_t start = item.find_first_not_of(' ');
        items.push_back(start == std::string::npos ? std::string() : item.substr(start));
    }
    return items;
}

// A double-click on the item of a list box, where the user would click it.
bool DoubleClickItem(const Window& list, const std::string& item) {
    const std::vector<std::string> items = ListItems(list);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] != item)
            continue;
        SendMessageW(list.Handle(), LB_SETTOPINDEX, i, 0);
        int top = static_cast<int>(SendMessageW(list.Handle(), LB_GETTOPINDEX, 0, 0));
        int height = static_cast<int>(SendMessageW(list.Handle(), LB_GETITEMHEIGHT, 0, 0));
        LPARAM at = MAKELPARAM(10, (static_cast<int>(i) - top) * height + height / 2);
        PostMessageW(list.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(list.Handle(), WM_LBUTTONUP, 0, at);
        PostMessageW(list.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(list.Handle(), WM_LBUTTONUP, 0, at);
        return true;
    }
    return false;
}

// Picks an entry of a file view or list with the keyboard (Home: the first one).
void PressKey(const Window& control, WPARAM key) {
    PostMessageW(control.Handle(), WM_KEYDOWN, key, 1);
    PostMessageW(control.Handle(), WM_KEYUP, key, 0xC0000001);
}

// The folder tree is the leftmost list box of a page; the lists lie to the right of the view.
Window LeftmostListBox(const Window& page) {
    Window leftmost;
    for (const Window& w : page.Children("ListBox"))
        if (!leftmost || w.ScreenRect().left < leftmost.ScreenRect().left)
            leftmost = w;
    return leftmost;
}

// The list on show: on "Add modules" the one of the active tab.
Window VisibleList(const Window& page, const Window& folderTree) {
    for (const Window& w : page.Children("ListBox"))
        if (w.Visible() && !(w == folderTree))
            return w;
    return Window();
}

int FileViewCount(const Window& view) {
    return static_cast<int>(SendMessageW(view.Handle(), LVM_GETITEMCOUNT, 0, 0));
}

bool Screenshot(const Window& main, const std::string& name) {
    RedrawWindow(main.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return SaveScreenshot(main, kScreenshots + name);
}

TEST(ModulesPagesEndToEnd, FromAVrelDiscThroughAddingAndRemovingModules) {
    // The disc: a Vrel tree of kind 5 in a CD drive, the first one the program lists.
    kelvra::test::PrefixDrive disc(FreeLetterFrom('D'), DRIVE_CDROM);
    ASSERT_TRUE(disc.Defined());
    const std::string root = disc.Root();
    for (const char* folder : {"base", "modules", "optional", "extra"})
        CreateDirectoryW(kelvra::Widen(root + folder).c_str(), nullptr);
    for (const char* file : {"livecd.sgn", "base\\bin.mo", "modules\\office.mo",
                             "modules\\games.mo", "optional\\devel.mo", "extra\\README.txt"})
        ASSERT_TRUE(WriteBytes(root + file, std::string(4096, 'v')));
    // The user's own modules, in a folder of the documents folder where the browser starts.
    const std::string documents = DocumentsFolder();
    ASSERT_FALSE(documents.empty());
    Folder mine(documents + "\\" + kAwkwardName, {"kde.mo", "koffice.mo", "notes.txt"});

    ScratchFolder folder("kelvra-e2e-modules");
    const std::string exe = folder.Path() + "KelvraRazoviv.exe";
    ASSERT_TRUE(CopyFileW(kelvra::Widen(kRazovivExe).c_str(), kelvra::Widen(exe).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(kelvra::Widen(kIsolinuxBin).c_str(),
                          kelvra::Widen(folder.Path() + "isolinux.bin").c_str(), FALSE));
    ASSERT_TRUE(WriteBytes(folder.Path() + "Mkisofs.exe", "stand-in"));
    CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);

    Program app = Program::Start(exe);
    ASSERT_TRUE(app);
    Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    Window next = main.Find("Button", "&Next >");
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Select source"; }));
    EXPECT_EQ(main.Find("ComboBox", 0).SelectedItem().substr(0, 2), root.substr(0, 2));
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Add modules"; })) << ShownPageName(main);

    Window addPage = main.Find("KelvraWindow", "Add modules");
    Window folders = LeftmostListBox(addPage);
    Window view = addPage.Find("SysListView32", 0);
    Window modules = VisibleList(addPage, folders);
    ASSERT_TRUE(folders && view && modules);

    // Into the user's folder: the view shows its .mo files only.
    ASSERT_TRUE(WaitFor([&] { return DoubleClickItem(folders, kAwkwardName); }));
    ASSERT_TRUE(WaitFor([&] { return FileViewCount(view) == 2; })) << FileViewCount(view);

    // The first module onto /modules.
    PressKey(view, VK_HOME);
    ASSERT_TRUE(addPage.Find("Button", "Add =>").Click());
    std::vector<std::string> modulesItems;
    ASSERT_TRUE(WaitFor([&] {
        modulesItems = ListItems(modules);
        return modulesItems.size() == 1;
    }));
    // By name; the whole path shows in the tooltip.
    EXPECT_EQ(modulesItems[0], "kde.mo");
    EXPECT_EQ(FileViewCount(view), 1);

    // /extra shows every file that is not listed; notes.txt goes there.
    // To the third tab with the keyboard.
    Window tabs = addPage.Find("SysTabControl32", 0);
    PressKey(tabs, VK_RIGHT);
    PressKey(tabs, VK_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return FileViewCount(view) == 2; })) << FileViewCount(view);
    EXPECT_FALSE(modules.Visible());
    Window extra = VisibleList(addPage, folders);
    ASSERT_TRUE(extra);
    PressKey(view, VK_END);
    ASSERT_TRUE(addPage.Find("Button", "Add =>").Click());
    std::vector<std::string> extraItems;
    ASSERT_TRUE(WaitFor([&] {
        extraItems = ListItems(extra);
        return extraItems.size() == 1;
    }));
    EXPECT_EQ(extraItems[0], "notes.txt");
    EXPECT_TRUE(Screenshot(main, "modules-add.png"));

    // Taken back: the file shows again.
    SendMessageW(extra.Handle(), LB_SETCURSEL, 0, 0);
    ASSERT_TRUE(addPage.Find("Button", "<= Remove").Click());
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(extra.Handle(), LB_GETCOUNT, 0, 0) == 0; }));
    EXPECT_TRUE(WaitFor([&] { return FileViewCount(view) == 2; })) << FileViewCount(view);

    // "Remove modules": the disc's \Modules; games.mo marked for removal.
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Remove modules"; }));
    Window removePage = main.Find("KelvraWindow", "Remove modules");
    Window installed = removePage.Find("SysListView32", 0);
    Window removal = VisibleList(removePage, LeftmostListBox(removePage));
    ASSERT_TRUE(WaitFor([&] { return FileViewCount(installed) == 2; }));
    PressKey(installed, VK_HOME);
    ASSERT_TRUE(removePage.Find("Button", "Remove =>").Click());
    std::vector<std::string> removalItems;
    ASSERT_TRUE(WaitFor([&] {
        removalItems = ListItems(removal);
        return removalItems.size() == 1;
    }));
    EXPECT_EQ(removalItems[0], "games.mo");
    EXPECT_EQ(FileViewCount(installed), 1);
    EXPECT_TRUE(Screenshot(main, "modules-remove.png"));

    app.Terminate();
}

} // namespace

namespace {

// The root copy of the user's own, chosen in the system's folder browser, which starts at the
// folder that "Add modules" shows, and merged with the disc's: the disc's files are kept, the
// user's are added and win where both have a file.
TEST(RootCopyEndToEnd, AFolderChosenInTheBrowserIsMergedWithTheDiscs) {
    kelvra::test::PrefixDrive disc(FreeLetterFrom('D'), DRIVE_CDROM);
    ASSERT_TRUE(disc.Defined());
    const std::string root = disc.Root();
    for (const char* folder : {"base", "modules", "optional", "extra", "rootcopy", "rootcopy\\etc"})
        CreateDirectoryW(kelvra::Widen(root + folder).c_str(), nullptr);
    for (const auto& [file, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"livecd.sgn", "Vrel"},
             {"base\\bin.mo", "module"},
             {"isolinux.cfg", "append initrd=boot/initrd.gz rw\r\n"},
             {"rootcopy\\etc\\hostname", "vrel-disc\n"},
             {"rootcopy\\etc\\fstab", "disc fstab\n"}})
        ASSERT_TRUE(WriteBytes(root + file, bytes));
    const std::string documents = DocumentsFolder();
    ASSERT_FALSE(documents.empty());
    const std::string mineName = "Kelvra e2e rootcopy";
    Folder mine(documents + "\\" + mineName, {});
    CreateDirectoryW(kelvra::Widen(mine.path + "\\etc").c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(mine.path + "\\etc\\hostname", "my-host\n"));
    ASSERT_TRUE(WriteBytes(mine.path + "\\etc\\motd", "hello\n"));

    ScratchFolder folder("kelvra-e2e-rootcopy");
    const std::string exe = folder.Path() + "KelvraRazoviv.exe";
    ASSERT_TRUE(CopyFileW(kelvra::Widen(kRazovivExe).c_str(), kelvra::Widen(exe).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(kelvra::Widen(kIsolinuxBin).c_str(),
                          kelvra::Widen(folder.Path() + "isolinux.bin").c_str(), FALSE));
    ASSERT_TRUE(WriteBytes(folder.Path() + "Mkisofs.exe", "stand-in"));
    // The workspace on a drive of its own, so that nothing of an earlier run is in it.
    kelvra::test::PrefixDrive temp(FreeLetterFrom('E'), DRIVE_FIXED);
    ASSERT_TRUE(temp.Defined());
    const std::string tempFolder = temp.Root() + "temp";
    CreateDirectoryW(kelvra::Widen(tempFolder).c_str(), nullptr);
    const std::string workRootCopy = temp.Root() + "KelvraTemp\\rootcopy\\";

    Program app = Program::Start(exe, {}, {{"TEMP", tempFolder}, {"TMP", tempFolder}});
    ASSERT_TRUE(app);
    Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    Window next = main.Find("Button", "&Next >");
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Select source"; }));
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Add modules"; })) << ShownPageName(main);
    // "Add modules" into the user's folder: the browser will start there.
    Window folders = LeftmostListBox(main.Find("KelvraWindow", "Add modules"));
    ASSERT_TRUE(WaitFor([&] { return DoubleClickItem(folders, mineName); }));
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> items = ListItems(folders);
        return std::find(items.begin(), items.end(), "etc") != items.end();
    }));
    for (const char* page : {"Remove modules", "Modify boot options"}) {
        ASSERT_TRUE(WaitFor([&] { return next.Enabled(); }));
        ASSERT_TRUE(next.Click());
        ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == page; })) << ShownPageName(main);
    }

    // The page's second browse button is the root copy's.
    Window page = main.Find("KelvraWindow", "Modify boot options");
    std::vector<Window> before = app.Dialogs();
    ASSERT_TRUE(page.Find("Button", "...", 1).Click());
    Window browser;
    ASSERT_TRUE(WaitFor([&] {
        for (const Window& w : app.Dialogs())
            if (std::find(before.begin(), before.end(), w) == before.end() &&
                w.Find("SysTreeView32", 0))
                browser = w;
        return bool(browser);
    }));
    Window ok = browser.FindById(IDOK);
    ASSERT_TRUE(WaitFor([&] { return ok.Enabled(); }));
    ASSERT_TRUE(ok.Click());

    Window question = app.WaitForWindow("Kelvra Razoviv message:");
    ASSERT_TRUE(question);
    ASSERT_TRUE(question.Find("Button", "&Merge").Click());
    ASSERT_TRUE(WaitFor([&] { return !question.Visible(); }));
    ASSERT_TRUE(WaitFor([&] { return next.Enabled(); }, 60000));

    Window field;
    for (const Window& edit : page.Children("Edit"))
        if (edit.Text() == mine.path)
            field = edit;
    EXPECT_TRUE(field) << "the root copy field shows " << mine.path;
    EXPECT_EQ(ReadBytes(workRootCopy + "etc\\hostname"), std::optional<std::string>("my-host\n"));
    EXPECT_EQ(ReadBytes(workRootCopy + "etc\\motd"), std::optional<std::string>("hello\n"));
    EXPECT_EQ(ReadBytes(workRootCopy + "etc\\fstab"), std::optional<std::string>("disc fstab\n"));
    // The disc is only read.
    EXPECT_EQ(ReadBytes(root + "rootcopy\\etc\\hostname"),
              std::optional<std::string>("vrel-disc\n"));
    EXPECT_TRUE(Screenshot(main, "rootcopy-merged.png"));

    app.Terminate();
}

} // namespace
