// Module names that mkisofs's graft points read specially ("=" splits a graft point): added
// on "Add modules" and built into a new image by the real wizard with the real bridges, they
// stand in the image under their own names. A name longer than the image's Windows names can
// hold is refused when it is added. The workspace's boot configuration, which holds the
// options, goes when the wizard is closed.
#include "razoviv/build/HybridRules.h"
#include "Automation.h"
#include "WizardFixture.h"
#include "VrelDisc.h"
#include "common/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <commctrl.h>
#include <set>
#include <string>
#include <vector>

using namespace kelvra::e2e;

namespace {

int FileViewCount(const Window& view) {
    return static_cast<int>(SendMessageW(view.Handle(), LVM_GETITEMCOUNT, 0, 0));
}

int ListCount(const Window& list) {
    return static_cast<int>(SendMessageW(list.Handle(), LB_GETCOUNT, 0, 0));
}

std::vector<std::string> ListItems(const Window& list) {
    std::vector<std::string> items;
    for (int i = 0; i < ListCount(list); ++i) {
        LRESULT length = SendMessageW(list.Handle(), LB_GETTEXTLEN, i, 0);
        std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
        LRESULT got =
            SendMessageW(list.Handle(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
        items.push_back(kelvra::Narrow(text));
    }
    return items;
}

void PressKey(const Window& control, WPARAM key) {
    PostMessageW(control.Handle(), WM_KEYDOWN, key, 1);
    PostMessageW(control.Handle(), WM_KEYUP, key, 0xC0000001);
}

// The list of the active tab: the visible list box right of the file view.
Window ModulesList(const Window& page, const Window& view) {
    for (const Window& w : page.Children("ListBox"))
        if (w.Visible() && w.ScreenRect().left > view.ScreenRect().left)
            return w;
    return Window();
}

TEST(GraftNamesEndToEnd, ModulesNamedWithEqualsSignsStandInTheNewImageUnderTheirNames) {
    ScratchFolder folder("kelvra-e2e-graft");
    const std::string exe = folder.Path() + "KelvraRazoviv.exe";
    ASSERT_TRUE(
        AssembleProgramFolder(folder.Path(), {"Mkisofs.exe", "FileDisk.exe", "INSTDRVW.EXE"}));
    FileDiskDriverStandIn driver; // goes after the cleanup below has unmounted
    ASSERT_TRUE(driver.Ready());
    struct Cleanup {
        std::string fileDisk;
        ~Cleanup() {
            Program umount = Program::Start(fileDisk, "/umount");
            umount.WaitForExit(60000);
        }
    } cleanup{folder.Path() + "FileDisk.exe"};
    CreateDirectoryW(kelvra::Widen(kScreenshots).c_str(), nullptr);

    // The modules lie beside the image, where "Add modules" opens once the image is chosen.
    // The view lists them by name: the two to add first, the one that is too long last.
    const std::string images = folder.Sub("images");
    const std::string image = images + "vrel-5.iso";
    ASSERT_EQ(RunUnix("/bin/bash", {kSampleScript, UnixPath(image), "5"}), 0);
    const std::string longName = std::string(62, 'z') + ".mo"; // 65 characters
    for (const std::string& name : {std::string("n=;,.mo"), std::string("x=y.mo"), longName})
        ASSERT_TRUE(WriteBytes(images + name, "module " + name)) << name;

    WorkspaceDrive temp;
    ASSERT_TRUE(temp);
    const std::string work = temp.work;

    Program app = temp.Start(exe);
    ASSERT_TRUE(app);
    Window main = app.WaitForWindow("Kelvra Razoviv", Match::Prefix, "", 120000);
    ASSERT_TRUE(main);
    Window next = main.Find("Button", "&Next >");
    ASSERT_TRUE(next.Click());
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Select source"; }));
    ASSERT_TRUE(main.Find("Button", "ISO-Default").Click());
    ASSERT_TRUE(ChooseFile(app, main.Find("Button", "...", 0), image));
    ASSERT_TRUE(next.Click()); // mounts the image
    ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == "Add modules"; }, 60000))
        << ShownPageName(main);

    Window page = main.Find("KelvraWindow", "Add modules");
    Window view = page.Find("SysListView32", 0);
    ASSERT_TRUE(view);
    Window modules = ModulesList(page, view);
    ASSERT_TRUE(modules);
    ASSERT_TRUE(WaitFor([&] { return FileViewCount(view) == 3; })) << FileViewCount(view);
    Window add = page.Find("Button", "Add =>");
    for (int added = 1; added <= 2; ++added) {
        PressKey(view, VK_HOME);
        ASSERT_TRUE(add.Click());
        ASSERT_TRUE(WaitFor([&] { return ListCount(modules) == added; })) << added;
    }
    EXPECT_EQ(ListItems(modules), (std::vector<std::string>{"n=;,.mo", "x=y.mo"}));
    EXPECT_TRUE(app.Dialogs().empty());

    // The long name: refused, with the reason, and not listed.
    PressKey(view, VK_HOME);
    ASSERT_TRUE(add.Click());
    MessageBoxView refused = app.WaitForMessageBox();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused.caption, "Kelvra creator");
    EXPECT_EQ(refused.icon, MessageIcon::Error);
    EXPECT_NE(refused.text.find(images + longName + " is longer than 64 characters"),
              std::string::npos)
        << refused.text;
    ASSERT_TRUE(refused.Press("OK"));
    EXPECT_EQ(ListCount(modules), 2);
    EXPECT_EQ(FileViewCount(view), 1);

    for (const char* shown : {"Remove modules", "Modify boot options", "Create Kelvra"}) {
        ASSERT_TRUE(next.Click());
        ASSERT_TRUE(WaitFor([&] { return ShownPageName(main) == shown; }, 60000))
            << "expected " << shown << ", shows " << ShownPageName(main);
    }
    ASSERT_TRUE(FileExists(work + "isolinux.cfg"));
    Window name;
    for (const Window& edit : main.Find("KelvraWindow", "Create Kelvra").Children("Edit"))
        if (edit.Visible() && !(GetWindowLongW(edit.Handle(), GWL_STYLE) & ES_MULTILINE))
            name = edit;
    ASSERT_TRUE(name);
    const std::string built = folder.Path() + "graft.iso";
    ASSERT_TRUE(name.SetText(built));
    ASSERT_TRUE(WaitFor([&] { return main.Find("Button", "Create ISO").Enabled(); }));
    ASSERT_TRUE(main.Find("Button", "Create ISO").Click());
    MessageBoxView box = app.WaitForMessageBox(180000);
    ASSERT_TRUE(box);
    ASSERT_EQ(box.text.rfind(kelvra::razoviv::BuildSuccessMessage(built, false) + "\r\nSHA-256: ", 0), 0u)
        << ReadBytes(work + "CreateISO.log").value_or("(no log)");
    ASSERT_TRUE(box.Press("OK"));

    // The image holds both modules under their names, with their contents.
    const std::string listing = folder.Path() + "listing.txt";
    ASSERT_EQ(RunUnix("/bin/sh", {"-c", "isoinfo -R -f -i \"$1\" > \"$2\"", "sh", UnixPath(built),
                                  UnixPath(listing)}),
              0);
    std::set<std::string> names;
    const std::string text = ReadBytes(listing).value_or("");
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        names.insert(text.substr(start, end - start));
    }
    for (const char* inside : {"/modules/n=;,.mo", "/modules/x=y.mo"}) {
        SCOPED_TRACE(inside);
        EXPECT_EQ(names.count(inside), 1u) << text;
        const std::string extracted = folder.Path() + "extracted.mo";
        ASSERT_EQ(RunUnix("/bin/sh", {"-c", "isoinfo -R -i \"$1\" -x \"$2\" > \"$3\"", "sh",
                                      UnixPath(built), inside, UnixPath(extracted)}),
                  0);
        EXPECT_EQ(ReadBytes(extracted),
                  "module " + std::string(inside).substr(std::string("/modules/").size()));
    }
    EXPECT_EQ(names.count("/modules/office.mo"), 1u) << "the image's own modules stay";

    ASSERT_TRUE(main.Find("Button", "Cancel").Click());
    MessageBoxView close = app.WaitForMessageBox();
    ASSERT_TRUE(close);
    ASSERT_TRUE(close.Press("Yes"));
    ASSERT_TRUE(app.WaitForExit(60000));
    // The workspace keeps no boot configuration once the wizard is closed.
    EXPECT_FALSE(FileExists(work + "isolinux.cfg"));
    EXPECT_TRUE(FileExists(work + "include.lst"));
}

} // namespace
