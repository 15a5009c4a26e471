// The source page's Next and the module pages in-process: a Vrel tree on a drive letter of the
// test prefix stands in for the disc or the mounted image; local module files lie in a folder
// whose name holds characters that batch files and code pages trip over.
#include "razoviv_startup_fixture.h"

#include "razoviv/customise/ModulesRules.h"
#include "razoviv/usb/StickEntryRules.h"
#include "common/SystemInfo.h"
#include "support/Drop.h"
#include "support/Pump.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {
namespace {

using razoviv::TMainForm;
using test::PrefixDrive;
using test::ProgramFolder;
using test::StartedForm;
using test::TempFolder;

constexpr std::int64_t MiB = 1024 * 1024;
const std::vector<std::string> kRequired = {"isolinux.bin", "Mkisofs.exe"};
// Spaces, batch metacharacters and a letter outside ASCII.
const char* const kAwkwardName = "My Mods & 100% !^()' \xC3\xA9";

void MakeFolder(const std::string& path) {
    CreateDirectoryW(Widen(path).c_str(), nullptr);
}

// A file of the given size that takes no room on disk (the size is all the estimate reads).
void MakeFile(const std::string& path, std::int64_t size = 16) {
    HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    LARGE_INTEGER end;
    end.QuadPart = size;
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
}

// A Vrel tree laid out like the sample image: markers of the kind, module files in /modules
// and /optional, a few files in /extra.
void MakeVrelTree(const std::string& root, int kind) {
    const std::string ext = kind == 4 ? ".img" : ".mo";
    for (const char* folder : {"base", "modules", "optional", "extra"})
        MakeFolder(root + folder);
    if (kind == 5)
        MakeFile(root + "livecd.sgn");
    MakeFile(root + "base\\bin" + ext);
    MakeFile(root + "modules\\office" + ext, 2 * MiB);
    MakeFile(root + "modules\\games" + ext, 50 * MiB);
    MakeFile(root + "modules\\notes.txt");
    MakeFile(root + "optional\\devel" + ext);
    MakeFile(root + "extra\\README.txt");
    MakeFile(root + "extra\\tool.mo");
}

std::vector<std::string> Items(const ui::FileView& view) {
    return view.Items();
}

// The wizard on "Select source", with its prompts answered.
struct Wizard {
    explicit Wizard(const std::vector<std::string>& tools = kRequired) : folder(tools), s(folder) {
        EXPECT_TRUE(s.started);
        form().JvWizard1.SetActivePage(form().JvWizardInteriorPage2);
    }
    TMainForm& form() { return *s.form; }
    std::string Active() { return form().JvWizard1.ActivePage()->Caption(); }
    void Next() { SendMessageW(Button(ui::WizardButton::Next), BM_CLICK, 0, 0); }
    HWND Button(ui::WizardButton b) { return form().JvWizard1.ButtonOf(b).Handle(); }
    void Click(ui::Button& button) { SendMessageW(button.Handle(), BM_CLICK, 0, 0); }
    // Picks the item of the view by name, as a click on it does.
    void Select(ui::FileView& view, const std::string& name) {
        const auto& items = view.Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == name) {
                ListView_SetItemState(view.Handle(), static_cast<int>(i),
                                      LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                return;
            }
        ADD_FAILURE() << name << " is not shown";
    }
    void ChooseTab(int tab) {
        // As the user's click: the control changes the tab and tells its parent.
        TabCtrl_SetCurSel(form().AddModules.JvPageControl1.Handle(), tab);
        NMHDR header{form().AddModules.JvPageControl1.Handle(), 0,
                     static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(form().JvWizardInteriorPage3.Handle(), WM_NOTIFY, 0,
                     reinterpret_cast<LPARAM>(&header));
    }
    // The image source, as after a mount of the file that left its tree at MountDrive.
    void MountedImage(const std::string& image, razoviv::TDistroKind kind) {
        form().Source.JvRadioGroupMode.SetItemEnabled(1, true);
        form().Source.JvRadioGroupMode.SetItemIndex(1);
        form().Source.JvFilenameEditISOFilename.SetFileName(image);
        form().ImageMounted = true;
        form().DistroKind = kind;
    }

    ProgramFolder folder{kRequired};
    StartedForm s;
};

TEST(ModulesSourceNext, ACdWithAVrelTreeLeadsToAddModulesWithMasksOfItsKind) {
    for (int kind : {5, 4}) {
        SCOPED_TRACE(kind);
        PrefixDrive disc('R', DRIVE_CDROM);
        ASSERT_TRUE(disc.Defined());
        MakeVrelTree(disc.Root(), kind);
        if (kind == 4) // a disc holding both markers would be kind 5
            DeleteFileW(Widen(disc.Root() + "livecd.sgn").c_str());
        Wizard w;
        TMainForm& f = w.form();
        f.Source.JvDriveComboCDROM.Refresh();
        ASSERT_TRUE(f.Source.JvDriveComboCDROM.SetDrive('R'));
        const int gaugeBefore = f.AddModules.LMDProgressFill1.Value();

        w.Next();

        EXPECT_TRUE(w.s.prompts.messages.empty());
        EXPECT_EQ(w.Active(), "Add modules");
        EXPECT_EQ(f.DistroKind, kind);
        const std::string ext = kind == 4 ? ".img" : ".mo";
        EXPECT_EQ(f.RemoveModules.JvFileListBox1.Mask(), "*" + ext);
        EXPECT_EQ(f.AddModules.JvFileListBox2.Mask(), "*" + ext);
        EXPECT_EQ(f.RemoveModules.JvDriveCombo1.Drive(), 'R');
        EXPECT_EQ(f.RemoveModules.JvDirectoryListBox1.Directory(), "R:\\Modules");
        EXPECT_EQ(Items(f.RemoveModules.JvFileListBox1),
                  (std::vector<std::string>{"games" + ext, "office" + ext}));
        // The disc's own size, not the gauge's start: a drive with room left (this one lies
        // in a folder) counts the files the tree holds, 52 MB and a few bytes.
        EXPECT_EQ(gaugeBefore, razoviv::kGaugeStart);
        EXPECT_EQ(f.AddModules.LMDProgressFill1.Value(), 52);
        EXPECT_EQ(f.AddModules.sizeFits.Text().rfind("About 52.0 MB: fits a CD", 0), 0u)
            << f.AddModules.sizeFits.Text();
    }
}

TEST(ModulesSourceNext, WithoutAUsableSourceTheWizardStaysWithItsMessage) {
    PrefixDrive emptyDrive('R', DRIVE_CDROM);
    ASSERT_TRUE(emptyDrive.Defined());
    {
        Wizard w;
        w.form().Source.JvDriveComboCDROM.Refresh();
        ASSERT_TRUE(w.form().Source.JvDriveComboCDROM.SetDrive('R'));
        w.Next();
        EXPECT_EQ(w.Active(), "Select source");
        ASSERT_EQ(w.s.prompts.messages.size(), 1u);
        EXPECT_EQ(w.s.prompts.messages[0].text,
                  "Please insert a Vrel CD-Rom in the selected CD/DVD drive.");
        EXPECT_EQ(w.s.prompts.messages[0].caption, "Kelvra creator");
        EXPECT_EQ(w.s.prompts.messages[0].flags & MB_ICONMASK,
                  static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_EQ(w.form().DistroKind, 0);
    }
    {
        Wizard w;
        w.MountedImage("", razoviv::dkMoModules);
        w.form().ImageMounted = false;
        w.Next();
        EXPECT_EQ(w.Active(), "Select source");
        ASSERT_EQ(w.s.prompts.messages.size(), 1u);
        EXPECT_EQ(w.s.prompts.messages[0].text,
                  "Please select an ISO file first or download one from the internet..");
        EXPECT_EQ(w.s.prompts.messages[0].flags & MB_ICONMASK,
                  static_cast<UINT>(MB_ICONINFORMATION));
    }
}

TEST(ModulesSourceNext, AnImageSourcePointsThePagesAtTheMountAndTheImagesFolder) {
    TempFolder local;
    const std::string images = local.path() + kAwkwardName;
    MakeFolder(images);
    const std::string image = images + "\\vrel.iso";
    MakeFile(image, 123456789);
    MakeFile(images + "\\kde.mo");
    MakeFile(images + "\\gnome.img");

    struct Case {
        razoviv::TDistroKind kind;
        const char* mask;
        std::vector<std::string> local, installed;
    } cases[] = {
        {razoviv::dkMoModules, "*.mo", {"kde.mo"}, {"games.mo", "office.mo"}},
        {razoviv::dkImgModules, "*.img", {"gnome.img"}, {}},
        // Not a Vrel image (or the mount failed): the wizard still goes on, with empty views.
        {razoviv::dkNone, "*.Dummy", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Wizard w;
        TMainForm& f = w.form();
        PrefixDrive mounted(f.MountDrive, DRIVE_CDROM);
        ASSERT_TRUE(mounted.Defined());
        MakeVrelTree(mounted.Root(), 5);
        w.MountedImage(image, c.kind);

        w.Next();

        EXPECT_TRUE(w.s.prompts.messages.empty());
        EXPECT_EQ(w.Active(), "Add modules");
        EXPECT_EQ(f.RemoveModules.JvDirectoryListBox1.Directory(),
                  std::string(1, f.MountDrive) + ":\\Modules");
        EXPECT_EQ(f.AddModules.JvDirectoryListBox2.Directory(), images);
        EXPECT_EQ(f.AddModules.JvFileListBox2.Mask(), c.mask);
        EXPECT_EQ(f.RemoveModules.JvFileListBox1.Mask(), c.mask);
        EXPECT_EQ(Items(f.AddModules.JvFileListBox2), c.local);
        EXPECT_EQ(Items(f.RemoveModules.JvFileListBox1), c.installed);
        // 123456789 bytes are 117 whole MB, and the hint says so.
        EXPECT_EQ(f.AddModules.LMDProgressFill1.Value(), 117);
        SendMessageW(f.AddModules.LMDProgressFill1.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(f.AddModules.LMDProgressFill1.Hint(), "Current ISO size is 117Mb");
    }
}

// The wizard on "Add modules" over an image of 300 MB, with the local folder on view.
struct OnModulePages : Wizard {
    explicit OnModulePages(const std::vector<std::string>& tools = kRequired) : Wizard(tools) {
        images = local.path() + kAwkwardName;
        MakeFolder(images);
        MakeFile(images + "\\vrel.iso", 300 * MiB);
        MakeFile(images + "\\a.mo", 1 * MiB);
        MakeFile(images + "\\b.mo", 2 * MiB);
        MakeFile(images + "\\c.img", 4 * MiB);
        MakeFile(images + "\\notes.txt", 8 * MiB);
        EXPECT_TRUE(mounted.Defined());
        MakeVrelTree(mounted.Root(), 5);
        MountedImage(images + "\\vrel.iso", razoviv::dkMoModules);
        Next();
        EXPECT_EQ(Active(), "Add modules");
    }
    razoviv::AddModulesPage& add() { return form().AddModules; }
    razoviv::RemoveModulesPage& remove() { return form().RemoveModules; }
    int Gauge() { return add().LMDProgressFill1.Value(); }
    std::string Local(const std::string& name) { return images + "\\" + name; }

    TempFolder local;
    std::string images;
    PrefixDrive mounted{form().MountDrive, DRIVE_CDROM};
};

TEST(ModulesAdd, AFileOfANameTheImageHoldsSaysItReplacesTheImagesCopy) {
    OnModulePages p;
    auto& a = p.add();
    MakeFile(p.Local("office.mo"));
    MakeFile(p.Local("devel.mo"));
    a.JvDirectoryListBox2.Update();
    const struct {
        int tab;
        const char* file;
        const char* status; // nullptr: the status bar is left as it was
    } cases[] = {
        {razoviv::AddModulesPage::TabSheetModDir, "office.mo",
         "office.mo replaces the image's office.mo"},
        {razoviv::AddModulesPage::TabSheetModDir, "a.mo", nullptr},
        // The image's devel.mo lies in /optional, not in /modules.
        {razoviv::AddModulesPage::TabSheetModDir, "devel.mo", nullptr},
        {razoviv::AddModulesPage::TabSheetExtraDir, "notes.txt", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        p.ChooseTab(c.tab);
        p.form().JvStatusBar1.SetSimpleText("before");
        p.Select(a.JvFileListBox2, c.file);
        p.Click(a.JvXPButtonAdd);
        EXPECT_EQ(p.form().JvStatusBar1.SimpleText(), c.status ? c.status : "before");
    }
    // Taken back from /modules and put on /optional: there it replaces the image's copy.
    p.ChooseTab(razoviv::AddModulesPage::TabSheetModDir);
    a.JvListBoxModules.SetItemIndex(a.JvListBoxModules.IndexOf(p.Local("devel.mo")));
    p.Click(a.JvXPButtonOopsAdd);
    p.ChooseTab(razoviv::AddModulesPage::TabSheetOptDir);
    p.Select(a.JvFileListBox2, "devel.mo");
    p.Click(a.JvXPButtonAdd);
    EXPECT_EQ(p.form().JvStatusBar1.SimpleText(), "devel.mo replaces the image's devel.mo");
}

TEST(ModulesAdd, EachTabTakesFilesAndGivesThemBackWithTheGaugeFollowing) {
    OnModulePages p;
    auto& a = p.add();
    EXPECT_EQ(p.Gauge(), 300);
    EXPECT_EQ(Items(a.JvFileListBox2), (std::vector<std::string>{"a.mo", "b.mo"}));

    // /modules: a button press.
    p.Select(a.JvFileListBox2, "a.mo");
    p.Click(a.JvXPButtonAdd);
    EXPECT_EQ(a.JvListBoxModules.Items(), (std::vector<std::string>{p.Local("a.mo")}));
    EXPECT_EQ(Items(a.JvFileListBox2), (std::vector<std::string>{"b.mo"}));
    EXPECT_EQ(p.Gauge(), 301);

    // /optional: a double-click on the file.
    p.ChooseTab(razoviv::AddModulesPage::TabSheetOptDir);
    EXPECT_EQ(a.JvXPButtonAdd.Hint(), "Add the selected module to the /optional directory");
    EXPECT_EQ(a.JvPageControl1.Hint(), "Modules in the /optional directory are NOT inserted "
                                       "automaticly. You can insert them manually.");
    EXPECT_EQ(a.JvListBoxOptional.Hint(), a.JvPageControl1.Hint());
    EXPECT_EQ(a.Panel8.Text(), " Available modules");
    p.Select(a.JvFileListBox2, "b.mo");
    a.JvFileListBox2.OnDblClick();
    EXPECT_EQ(a.JvListBoxOptional.Items(), (std::vector<std::string>{p.Local("b.mo")}));
    EXPECT_EQ(p.Gauge(), 303);

    // /extra shows every file that is not listed yet.
    p.ChooseTab(razoviv::AddModulesPage::TabSheetExtraDir);
    EXPECT_EQ(a.JvFileListBox2.Mask(), "*.*");
    EXPECT_EQ(a.Panel8.Text(), " Available files");
    EXPECT_EQ(a.JvXPButtonOopsAdd.Hint(), "Remove the selected file from the /extra directory");
    EXPECT_EQ(Items(a.JvFileListBox2),
              (std::vector<std::string>{"c.img", "notes.txt", "vrel.iso"}));
    p.Select(a.JvFileListBox2, "notes.txt");
    p.Click(a.JvXPButtonAdd);
    EXPECT_EQ(a.JvListBoxExtra.Items(), (std::vector<std::string>{p.Local("notes.txt")}));
    EXPECT_EQ(p.Gauge(), 311);

    // Listed files stay hidden after a trip to another folder and back.
    a.JvDirectoryListBox2.SetDirectory(p.local.path());
    a.JvDirectoryListBox2.SetDirectory(p.images);
    EXPECT_EQ(Items(a.JvFileListBox2), (std::vector<std::string>{"c.img", "vrel.iso"}));

    // Back on /modules only .mo files, and both are listed.
    p.ChooseTab(razoviv::AddModulesPage::TabSheetModDir);
    EXPECT_EQ(a.JvFileListBox2.Mask(), "*.mo");
    EXPECT_TRUE(Items(a.JvFileListBox2).empty());

    // Taking back: the button on /modules, a double-click on /optional.
    a.JvListBoxModules.SetItemIndex(0);
    p.Click(a.JvXPButtonOopsAdd);
    EXPECT_EQ(a.JvListBoxModules.Count(), 0);
    EXPECT_EQ(Items(a.JvFileListBox2), (std::vector<std::string>{"a.mo"}));
    EXPECT_EQ(p.Gauge(), 310);
    p.ChooseTab(razoviv::AddModulesPage::TabSheetOptDir);
    a.JvListBoxOptional.SetItemIndex(0);
    a.JvListBoxOptional.OnDblClick();
    EXPECT_EQ(a.JvListBoxOptional.Count(), 0);
    EXPECT_EQ(Items(a.JvFileListBox2), (std::vector<std::string>{"a.mo", "b.mo"}));
    EXPECT_EQ(p.Gauge(), 308);

    // Nothing selected: nothing is added, nothing taken back.
    p.Click(a.JvXPButtonAdd);
    p.Click(a.JvXPButtonOopsAdd);
    EXPECT_EQ(a.JvListBoxOptional.Count(), 0);
    EXPECT_EQ(a.JvListBoxExtra.Count(), 1);
}

TEST(ModulesAdd, ATakenBackFileShowsOnlyInItsFolderAndUnderTheMask) {
    OnModulePages p;
    auto& a = p.add();
    p.ChooseTab(razoviv::AddModulesPage::TabSheetExtraDir);
    p.Select(a.JvFileListBox2, "c.img");
    p.Click(a.JvXPButtonAdd);
    // Taken back while the view shows module files only: c.img stays out of sight.
    p.ChooseTab(razoviv::AddModulesPage::TabSheetModDir);
    p.ChooseTab(razoviv::AddModulesPage::TabSheetExtraDir);
    a.JvListBoxExtra.SetItemIndex(0);
    a.JvDirectoryListBox2.SetDirectory(p.local.path());
    p.Click(a.JvXPButtonOopsAdd);
    EXPECT_EQ(a.JvListBoxExtra.Count(), 0);
    EXPECT_TRUE(Items(a.JvFileListBox2).empty());
    a.JvDirectoryListBox2.SetDirectory(p.images);
    EXPECT_EQ(Items(a.JvFileListBox2),
              (std::vector<std::string>{"a.mo", "b.mo", "c.img", "notes.txt", "vrel.iso"}));
}

TEST(ModulesAdd, AListedFileThatIsDeletedNoLongerCounts) {
    OnModulePages p;
    auto& a = p.add();
    p.Select(a.JvFileListBox2, "b.mo");
    p.Click(a.JvXPButtonAdd);
    EXPECT_EQ(p.form().EstimateImageSize(), 302 * MiB);
    DeleteFileW(Widen(p.Local("b.mo")).c_str());
    EXPECT_EQ(p.form().EstimateImageSize(), 300 * MiB);
    EXPECT_EQ(a.JvListBoxModules.Count(), 1); // the entry stays
    // The image itself gone: 0 whatever the lists hold.
    DeleteFileW(Widen(p.Local("vrel.iso")).c_str());
    EXPECT_EQ(p.form().EstimateImageSize(), 0);
}

TEST(ModulesEstimate, AnImageBeyondFourGigabytesIsCountedWhole) {
    OnModulePages p;
    MakeFile(p.Local("vrel.iso"), 5LL * 1024 * MiB);
    EXPECT_EQ(p.form().EstimateImageSize(), 5LL * 1024 * MiB);
    p.Select(p.add().JvFileListBox2, "a.mo");
    p.Click(p.add().JvXPButtonAdd);
    EXPECT_EQ(p.Gauge(), razoviv::kGaugeMax);
}

TEST(ModulesRemove, MarkingAndUnmarkingInstalledFiles) {
    OnModulePages p;
    auto& r = p.remove();
    const std::string modules = std::string(1, p.form().MountDrive) + ":\\Modules";
    EXPECT_EQ(Items(r.JvFileListBox1), (std::vector<std::string>{"games.mo", "office.mo"}));

    p.Select(r.JvFileListBox1, "games.mo");
    p.Click(r.JvXPButtonRemove);
    EXPECT_EQ(r.JvListBox1.Items(), (std::vector<std::string>{modules + "\\games.mo"}));
    EXPECT_EQ(Items(r.JvFileListBox1), (std::vector<std::string>{"office.mo"}));
    // Marking moves the gauge as adding does: 50 MB less, then 1 MB more.
    EXPECT_EQ(p.Gauge(), 250);
    p.Select(p.add().JvFileListBox2, "a.mo");
    p.Click(p.add().JvXPButtonAdd);
    EXPECT_EQ(p.Gauge(), 251);

    // A double-click marks too.
    p.Select(r.JvFileListBox1, "office.mo");
    r.JvFileListBox1.OnDblClick();
    EXPECT_EQ(r.JvListBox1.Count(), 2);
    EXPECT_TRUE(Items(r.JvFileListBox1).empty());

    // The folder extra at the root shows every file; other folders module files only.
    const std::string root = std::string(1, p.form().MountDrive) + ":\\";
    r.JvDirectoryListBox1.SetDirectory(root + "extra");
    EXPECT_EQ(r.JvFileListBox1.Mask(), "*.*");
    EXPECT_EQ(Items(r.JvFileListBox1), (std::vector<std::string>{"README.txt", "tool.mo"}));
    r.JvDirectoryListBox1.SetDirectory(root + "optional");
    EXPECT_EQ(r.JvFileListBox1.Mask(), "*.mo");
    EXPECT_EQ(Items(r.JvFileListBox1), (std::vector<std::string>{"devel.mo"}));

    // Unmarking: the button, then a double-click; a file shows again in its own folder.
    r.JvListBox1.SetItemIndex(1);
    p.Click(r.JvXPButtonOopsRemove);
    EXPECT_EQ(r.JvListBox1.Items(), (std::vector<std::string>{modules + "\\games.mo"}));
    r.JvDirectoryListBox1.SetDirectory(modules);
    EXPECT_EQ(Items(r.JvFileListBox1), (std::vector<std::string>{"office.mo"}));
    r.JvListBox1.SetItemIndex(0);
    r.JvListBox1.OnDblClick();
    EXPECT_EQ(r.JvListBox1.Count(), 0);
    EXPECT_EQ(Items(r.JvFileListBox1), (std::vector<std::string>{"games.mo", "office.mo"}));
}

TEST(ModulesEstimate, RemovalsMoveTheFitsLineOnBothPages) {
    // A stick plugged in before the start: the line measures the estimate against it too, when
    // the stick page can make one (syslinux.exe lies beside the program).
    PrefixDrive stick('R', DRIVE_REMOVABLE);
    ASSERT_TRUE(stick.Defined());
    ULARGE_INTEGER total{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"R:\\", nullptr, &total, nullptr));
    const std::string onStick = "the stick R: (" + razoviv::ByteSizeText(total.QuadPart) + ")";
    const struct {
        bool stickPage;
        std::string over, under;
    } cases[] = {
        {true, "About 731.0 MB: too big for a CD; fits a DVD and " + onStick + ".",
         "About 681.0 MB: fits a CD, a DVD and " + onStick + "."},
        {false, "About 731.0 MB: too big for a CD; fits a DVD.",
         "About 681.0 MB: fits a CD and a DVD."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stickPage);
        std::vector<std::string> tools = kRequired;
        if (c.stickPage)
            tools.push_back("syslinux.exe");
        OnModulePages p(tools);
        ASSERT_EQ(p.form().Usb.JvDriveComboUSB.Drive(), 'R');
        auto& r = p.remove();
        // 30 MB over a CD; games.mo, 50 MB, brings it back under.
        MakeFile(p.Local("vrel.iso"), 730 * MiB);
        p.Select(p.add().JvFileListBox2, "a.mo");
        p.Click(p.add().JvXPButtonAdd);
        EXPECT_EQ(p.Gauge(), razoviv::kGaugeMax);
        EXPECT_EQ(p.add().sizeFits.Text(), c.over);
        EXPECT_EQ(r.sizeFits.Text(), c.over);

        p.Select(r.JvFileListBox1, "games.mo");
        p.Click(r.JvXPButtonRemove);
        EXPECT_EQ(p.Gauge(), 681);
        EXPECT_EQ(p.add().sizeFits.Text(), c.under);
        EXPECT_EQ(r.sizeFits.Text(), c.under);

        r.JvListBox1.SetItemIndex(0);
        p.Click(r.JvXPButtonOopsRemove);
        EXPECT_EQ(p.Gauge(), razoviv::kGaugeMax);
        EXPECT_EQ(p.add().sizeFits.Text(), c.over);
        EXPECT_EQ(r.sizeFits.Text(), c.over);
    }
}

TEST(ModulesPages, StartOnTheProgramsDriveAndTheDocumentsFolder) {
    Wizard w;
    auto& a = w.form().AddModules;
    EXPECT_EQ(a.JvDirectoryListBox2.Directory(), kelvra::sysinfo::DocumentsFolder());
    EXPECT_EQ(a.JvDriveCombo2.Drive(), a.JvDirectoryListBox2.Drive());
    EXPECT_EQ(a.JvPageControl1.TabIndex(), razoviv::AddModulesPage::TabSheetModDir);
    EXPECT_EQ(a.JvFileListBox2.Mask(), "*.img;*.mo");
    EXPECT_EQ(w.form().RemoveModules.JvFileListBox1.Mask(), "*.img;*.mo");
    EXPECT_EQ(a.LMDProgressFill1.Value(), 200);
    EXPECT_EQ(a.LMDProgressFill1.Hint(), "Current ISO size is 200Mb");
    EXPECT_EQ(a.JvXPButtonAdd.Hint(), "Add the selected module to the /module directory");
    EXPECT_FALSE(w.form().RemoveModules.JvDriveCombo1.Enabled());
}

} // namespace
} // namespace kelvra

namespace kelvra {
namespace {

int DesignWidth(const ui::Control& control) {
    RECT r{};
    GetWindowRect(control.Handle(), &r);
    return MulDiv(r.right - r.left, 96, ui::Scale(96));
}

// Drags the bar by dx design pixels, as the user does with the mouse.
void Drag(const ui::Splitter& bar, int dx) {
    SendMessageW(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 20));
    SendMessageW(bar.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1 + ui::Scale(dx), 20));
    SendMessageW(bar.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(1 + ui::Scale(dx), 20));
}

TEST(ModulesPages, SplittersResizeThePanesWithinTheirLimits) {
    Wizard w;
    auto& a = w.form().AddModules;
    const int view = DesignWidth(a.JvFileListBox2), tabs = DesignWidth(a.JvPageControl1);
    const int sheet = DesignWidth(a.JvListBoxModules);
    Drag(a.SplitterPanes, 40);
    EXPECT_EQ(DesignWidth(a.JvFileListBox2), view + 40);
    EXPECT_EQ(DesignWidth(a.JvPageControl1), tabs - 40);
    EXPECT_EQ(DesignWidth(a.JvListBoxModules), sheet - 40); // the tab's list follows

    // Far to the left: the folder column and the view keep 50 pixels each.
    Drag(a.SplitterPanes, -400);
    EXPECT_EQ(DesignWidth(a.JvDirectoryListBox2), razoviv::kMinColumn);
    EXPECT_EQ(DesignWidth(a.JvFileListBox2), razoviv::kMinFileView);
    // Far to the right: the lists keep 100.
    Drag(a.SplitterPanes, 600);
    EXPECT_EQ(DesignWidth(a.JvPageControl1), razoviv::kMinRightPane);
    Drag(a.SplitterFolders, 600);
    EXPECT_EQ(DesignWidth(a.JvFileListBox2), razoviv::kMinFileView);

    auto& r = w.form().RemoveModules;
    const int list = DesignWidth(r.JvListBox1);
    Drag(r.SplitterPanes, -30);
    EXPECT_EQ(DesignWidth(r.JvListBox1), list + 30);
}

// ---- quicker picking: drops, several files at once, the path field, the view's refresh

TEST(ModulesPicking, FilesDroppedOnAListAreAddedUnderTheRulesOfAdd) {
    OnModulePages p;
    auto& a = p.add();
    const std::string dropped = p.local.path() + "dropped";
    MakeFolder(dropped);
    MakeFolder(dropped + "\\folder.mo");
    const std::string longName = std::string(70, 'x') + ".mo";
    for (const std::string& name :
         {std::string("caf\xC3\xA9.mo"), std::string("a&b.mo"), std::string("100%.mo"),
          std::string("notes.txt"), longName})
        MakeFile(dropped + "\\" + name, 1 * MiB);
    const struct {
        std::string path;
        bool added;
    } entries[] = {
        {dropped + "\\caf\xC3\xA9.mo", true},
        {dropped + "\\a&b.mo", true},
        {dropped + "\\100%.mo", true},
        {p.Local("a.mo"), true}, // from the folder on view: it leaves the view
        {dropped + "\\a&b.mo", false},    // twice in one drop
        {dropped + "\\notes.txt", false}, // not a module
        {dropped + "\\folder.mo", false}, // a folder
        {dropped + "\\gone.mo", false},   // not there
        {dropped + "\\" + longName, false}, // a name the image cannot hold: told
    };
    std::vector<std::string> paths, expected;
    for (const auto& e : entries) {
        paths.push_back(e.path);
        if (e.added)
            expected.push_back(e.path);
    }
    test::DropFiles(a.JvListBoxModules.Handle(), paths);

    EXPECT_EQ(a.JvListBoxModules.Items(), expected);
    EXPECT_EQ(Items(a.JvFileListBox2), (std::vector<std::string>{"b.mo"}));
    EXPECT_EQ(p.Gauge(), 304);
    ASSERT_EQ(p.s.prompts.messages.size(), 1u);
    EXPECT_NE(p.s.prompts.messages[0].text.find(longName), std::string::npos);
    EXPECT_EQ(p.form().JvStatusBar1.SimpleText(),
              "Not added, not a file of *.mo: notes.txt, folder.mo, gone.mo");

    // The list shows names; the whole path stays the entry, for the build and the project.
    wchar_t shown[64] = {};
    SendMessageW(a.JvListBoxModules.Handle(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(Narrow(shown), "caf\xC3\xA9.mo");
    EXPECT_EQ(a.JvListBoxModules.TipFor(1), dropped + "\\a&b.mo");

    // Dropped again: all of them are listed already; the gauge stays.
    p.s.prompts.messages.clear();
    test::DropFiles(a.JvListBoxModules.Handle(), {dropped + "\\100%.mo", p.Local("a.mo")});
    EXPECT_EQ(a.JvListBoxModules.Items(), expected);
    EXPECT_EQ(p.Gauge(), 304);
    EXPECT_TRUE(p.s.prompts.messages.empty());

    // /extra takes any file.
    p.ChooseTab(razoviv::AddModulesPage::TabSheetExtraDir);
    test::DropFiles(a.JvListBoxExtra.Handle(), {dropped + "\\notes.txt"});
    EXPECT_EQ(a.JvListBoxExtra.Items(), (std::vector<std::string>{dropped + "\\notes.txt"}));
}

TEST(ModulesPicking, SeveralSelectedFilesAreAddedAtOnce) {
    OnModulePages p;
    auto& a = p.add();
    p.Select(a.JvFileListBox2, "b.mo");
    p.Select(a.JvFileListBox2, "a.mo");
    p.Click(a.JvXPButtonAdd);
    EXPECT_EQ(a.JvListBoxModules.Items(),
              (std::vector<std::string>{p.Local("a.mo"), p.Local("b.mo")}));
    EXPECT_TRUE(Items(a.JvFileListBox2).empty());
    EXPECT_EQ(p.Gauge(), 303);

    // Marking for removal takes every selected file too, in the view's order.
    auto& r = p.remove();
    p.Select(r.JvFileListBox1, "office.mo");
    p.Select(r.JvFileListBox1, "games.mo");
    p.Click(r.JvXPButtonRemove);
    const std::string modules = std::string(1, p.form().MountDrive) + ":\\Modules\\";
    EXPECT_EQ(r.JvListBox1.Items(),
              (std::vector<std::string>{modules + "games.mo", modules + "office.mo"}));
    EXPECT_TRUE(Items(r.JvFileListBox1).empty());
}

TEST(ModulesPicking, ThePathFieldGoesToATypedOrPastedFolder) {
    OnModulePages p;
    auto& a = p.add();
    HWND field = a.EditFolderPath.Handle();
    EXPECT_EQ(a.EditFolderPath.Text(), p.images);
    const std::string sub = p.local.path() + "sub";
    MakeFolder(sub);
    MakeFolder(p.Local("inner"));
    enum How { Enter, Paste, Leave };
    const struct {
        How how;
        std::string text;
        std::string folder;   // of the tree afterwards
        const char* selected; // in the view afterwards; nullptr: nothing
        bool told;
    } cases[] = {
        {Enter, sub, sub, nullptr, false},
        {Paste, "  \"" + p.images + "\"  ", p.images, nullptr, false},
        {Leave, sub + "\\", sub, nullptr, false},
        // A file's path: its folder, with the file picked.
        {Enter, p.Local("b.mo"), p.images, "b.mo", false},
        // A bare name: the folder of that name in the folder shown.
        {Enter, "inner", p.Local("inner"), nullptr, false},
        // Told; the view is left as it was.
        {Enter, p.local.path() + "nowhere", p.Local("inner"), nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        p.s.prompts.messages.clear();
        if (c.how == Paste) {
            a.EditFolderPath.SetText("");
            ASSERT_TRUE(OpenClipboard(nullptr));
            EmptyClipboard();
            const std::wstring wide = Widen(c.text);
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
            memcpy(GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
            GlobalUnlock(memory);
            SetClipboardData(CF_UNICODETEXT, memory);
            CloseClipboard();
            SendMessageW(field, WM_PASTE, 0, 0);
            EXPECT_EQ(a.EditFolderPath.Text(), c.text);
        } else {
            a.EditFolderPath.SetText(c.text);
        }
        if (c.how == Leave) {
            SetFocus(field);
            SetFocus(a.JvFileListBox2.Handle());
            test::PumpUntil([&] { return a.JvDirectoryListBox2.Directory() == c.folder; }, 5000);
        } else {
            SendMessageW(field, WM_KEYDOWN, VK_RETURN, 0);
        }
        EXPECT_EQ(a.JvDirectoryListBox2.Directory(), c.folder);
        EXPECT_EQ(a.JvFileListBox2.Directory(), c.folder);
        const int index = a.JvFileListBox2.ItemIndex();
        EXPECT_EQ(index >= 0 ? a.JvFileListBox2.Item(index) : std::string(),
                  c.selected ? c.selected : "");
        if (c.told) {
            ASSERT_EQ(p.s.prompts.messages.size(), 1u);
            EXPECT_EQ(p.s.prompts.messages[0].text,
                      "The folder " + c.text +
                          " does not exist.\r\nType or paste the path of an existing folder.");
            EXPECT_EQ(p.s.prompts.messages[0].caption, "Kelvra creator");
            // The typed path stays for the user to mend, the focus with it.
            EXPECT_EQ(a.EditFolderPath.Text(), c.text);
            EXPECT_EQ(GetFocus(), field);
        } else {
            EXPECT_TRUE(p.s.prompts.messages.empty());
            EXPECT_EQ(a.EditFolderPath.Text(), c.folder);
        }
    }
}

TEST(ModulesPicking, TheViewShowsFilesSavedSinceItWasReadAfterF5OrWhenFocused) {
    OnModulePages p;
    auto& a = p.add();
    ui::FileView& view = a.JvFileListBox2;
    p.Select(view, "a.mo");
    p.Click(a.JvXPButtonAdd);
    MakeFile(p.Local("late.mo"));
    EXPECT_EQ(Items(view), (std::vector<std::string>{"b.mo"}));
    p.Select(view, "b.mo");
    SendMessageW(view.Handle(), WM_KEYDOWN, VK_F5, 0);
    // The listed file stays hidden, the picked one stays picked.
    EXPECT_EQ(Items(view), (std::vector<std::string>{"b.mo", "late.mo"}));
    EXPECT_EQ(view.SelectedIndices(), (std::vector<int>{0}));

    MakeFile(p.Local("later.mo"));
    SetFocus(a.EditFolderPath.Handle());
    EXPECT_EQ(Items(view), (std::vector<std::string>{"b.mo", "late.mo"}));
    SetFocus(view.Handle());
    EXPECT_EQ(Items(view), (std::vector<std::string>{"b.mo", "late.mo", "later.mo"}));
    EXPECT_EQ(view.SelectedIndices(), (std::vector<int>{0}));
}

} // namespace
} // namespace kelvra
