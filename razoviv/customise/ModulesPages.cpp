// The controls of the "Add modules" and "Remove modules" pages, and how their panes share the
// page when the user drags a splitter.
#include "razoviv/RazovivMainForm.h"

#include <functional>

namespace kelvra::razoviv {

namespace {

// Gap at the page's left, right and bottom edges.
constexpr int kMargin = 8;
// Rows start 8 pixels below the wizard's header.
constexpr int kTop = ui::Wizard::kHeaderHeight + 8;
// The buttons sit in an 80-pixel column between the pane splitter and the lists; at 72 pixels wide
// they leave 4 pixels on each side.
constexpr int kButtonColumn = 80, kButtonWidth = 72, kButtonHeight = 25;
constexpr int kRowHeight = 21, kRowGap = 4;
constexpr int kGaugeHeight = 20;
// The foot row: the gauge and, beside it, the line that tells what the estimate fits, which
// takes two lines when a stick is named.
constexpr int kFootHeight = 28, kGaugeWidth = 200, kFootGap = 8;

// The controls of one page in the order they stand from left to right.
struct Panes {
    ui::DriveCombo& drives;
    ui::FolderTree& folders;
    ui::Splitter& splitFolders;
    ui::Label& viewHeader;
    ui::FileView& view;
    ui::Splitter& splitPanes;
    ui::Button& upper;
    ui::Button& lower;
    ui::Label& listHeader;
    ui::Control& list;
    // Called at the end of LayOut, after the list has its new bounds, so that a control hosting
    // others can place them.
    std::function<void()> listMoved;
    // Null on "Remove modules": LayOut then uses one row above the panes instead of two.
    ui::Edit* path = nullptr; // a row of its own above the folders and the view
};

// The width the left pane and the lists share. For a 600-pixel page it is 600 - 16 - 4 - 80 = 500;
// the folder splitter counts inside the left pane.
int SharedWidth(int pageWidth) {
    return pageWidth - 2 * kMargin - kSplitterWidth - kButtonColumn;
}

// Fits the widths first and stores them back, then places every control from left to right; bottom
// is the lowest pixel the panes reach.
void LayOut(const Panes& p, PaneWidths& widths, int pageWidth, int bottom) {
    widths = FitPanes(widths, SharedWidth(pageWidth));
    const int rows = p.path ? 2 : 1;
    // fill is the height of the folder tree, file view and list: with two rows and bottom 400 they
    // start at kTop + 50 and fill is 400 - kTop - 50.
    const int x = kMargin, fill = bottom - kTop - rows * (kRowHeight + kRowGap);
    const int below = kTop + rows * (kRowHeight + kRowGap);
    // A combo box's height includes its drop-down list.
    p.drives.SetBounds(x, kTop, widths.column, kRowHeight + 200);
    // The path field is as wide as the whole left pane, over both the folder column and the view.
    if (p.path)
        p.path->SetBounds(x, kTop + kRowHeight + kRowGap, widths.left, kRowHeight);
    p.folders.SetBounds(x, below, widths.column, fill);
    // Below the path field, which spans both panes.
    const int splitTop = p.path ? below : kTop;
    p.splitFolders.SetBounds(x + widths.column, splitTop, kSplitterWidth, bottom - splitTop);
    const int viewX = x + widths.column + kSplitterWidth;
    // The view takes what the column and its splitter leave of the left pane: with the start
    // widths, 226 - 110 - 4 = 112.
    const int viewWidth = widths.left - widths.column - kSplitterWidth;
    p.viewHeader.SetBounds(viewX, kTop, viewWidth, kRowHeight);
    p.view.SetBounds(viewX, below, viewWidth, fill);
    p.splitPanes.SetBounds(x + widths.left, kTop, kSplitterWidth, bottom - kTop);
    const int buttonX = x + widths.left + kSplitterWidth + (kButtonColumn - kButtonWidth) / 2;
    // The two buttons stand 6 pixels above and below the middle of the panes' height, 12 pixels
    // apart.
    const int middle = below + fill / 2;
    p.upper.SetBounds(buttonX, middle - kButtonHeight - 6, kButtonWidth, kButtonHeight);
    p.lower.SetBounds(buttonX, middle + 6, kButtonWidth, kButtonHeight);
    const int listX = x + widths.left + kSplitterWidth + kButtonColumn;
    // The list runs to the right margin, whatever width the fitting gave the left pane.
    const int listWidth = pageWidth - kMargin - listX;
    p.listHeader.SetBounds(listX, kTop, listWidth, kRowHeight);
    p.list.SetBounds(listX, below, listWidth, fill);
    if (p.listMoved)
        p.listMoved();
}

// Makes the shared controls at placeholder bounds. The right-hand list is left to the caller,
// which makes it after the list header so that it follows it in tab order.
void CreatePanes(ui::WizardPage& page, const Panes& p, std::vector<UINT> driveTypes,
                 const std::string& viewHeader, const std::string& listHeader,
                 const std::string& upper, const std::string& lower) {
    // Real places come from LayOut; the controls are made in their tab order.
    p.drives.Create(page.At(0, 0, 50, kRowHeight), std::move(driveTypes));
    if (p.path)
        p.path->Create(page.At(0, 0, 50, kRowHeight));
    p.folders.Create(page.At(0, 0, 50, 50));
    // Links the folder tree to this page's file view.
    p.folders.SetFileView(&p.view);
    p.splitFolders.Create(page.At(0, 0, kSplitterWidth, 50));
    p.viewHeader.Create(page.At(0, 0, 50, kRowHeight), viewHeader,
                        SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_SUNKEN);
    p.view.Create(page.At(0, 0, 50, 50));
    p.splitPanes.Create(page.At(0, 0, kSplitterWidth, 50));
    p.upper.Create(page.At(0, 0, kButtonWidth, kButtonHeight), upper);
    p.lower.Create(page.At(0, 0, kButtonWidth, kButtonHeight), lower);
    p.listHeader.Create(page.At(0, 0, 50, kRowHeight), listHeader,
                        SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_SUNKEN);
}

// The splitters ask for a place; the panes follow within their limits.
void ConnectSplitters(const Panes& p, PaneWidths& widths, int pageWidth, int bottom) {
    // Each handler copies the Panes, whose references still name the page's controls, and holds
    // widths by reference. widths must therefore be the page's own member, which lives as long as
    // the handlers.
    p.splitFolders.OnMoving = [p, &widths, pageWidth, bottom](int left) {
        // The splitter's requested left edge less the margin. LayOut then refits it, so a drag to
        // x = 30 gives column 22, raised to 50.
        widths.column = left - kMargin;
        LayOut(p, widths, pageWidth, bottom);
    };
    p.splitPanes.OnMoving = [p, &widths, pageWidth, bottom](int left) {
        // As above for the left pane; the fitting keeps at least 100 pixels for the lists however
        // far right it is dragged.
        widths.left = left - kMargin;
        LayOut(p, widths, pageWidth, bottom);
    };
}

} // namespace

void TMainForm::CreateModulesPages() {
    // pageBottom keeps a margin below; the foot row sits just above it.
    const int pageWidth = JvWizard1.PageWidth(), pageBottom = JvWizard1.PageHeight() - kMargin;
    // Folder column 110 and left pane 226, which leaves 112 for the file view.
    const PaneWidths start{110, 226};

    // ---- "Add modules"
    {
        ui::WizardPage& page = JvWizardInteriorPage3;
        AddModulesPage& a = AddModules;
        // The last two members: after each layout the tab control places its sheets in its new
        // bounds, and the path field gets a row of its own.
        Panes panes{a.JvDriveCombo2,
                    a.JvDirectoryListBox2,
                    a.SplitterFolders,
                    a.Panel8,
                    a.JvFileListBox2,
                    a.SplitterPanes,
                    a.JvXPButtonAdd,
                    a.JvXPButtonOopsAdd,
                    a.Panel9,
                    a.JvPageControl1,
                    [this] { AddModules.JvPageControl1.PlaceSheets(); },
                    &a.EditFolderPath};
        CreatePanes(page, panes, {DRIVE_FIXED, DRIVE_REMOTE, DRIVE_CDROM},
                    AddTabAt(AddModulesPage::TabSheetModDir).header,
                    " Add to directory:", "&Add =>", "<= &Remove");
        std::vector<std::string> captions;
        for (int i = 0; i < kAddTabCount; ++i)
            captions.push_back(AddTabAt(i).caption);
        // Made after the list header, for tab order; it holds the three lists as its sheets.
        a.JvPageControl1.Create(page.At(0, 0, 100, 100), captions);
        ui::ListBox* lists[] = {&a.JvListBoxModules, &a.JvListBoxOptional, &a.JvListBoxExtra};
        for (int i = 0; i < kAddTabCount; ++i) {
            lists[i]->Create(page.At(0, 0, 50, 50));
            // What the tab's folder means shows over its list, as over the tab itself.
            lists[i]->SetHint(AddTabAt(i).hint);
            a.JvPageControl1.SetSheet(i, *lists[i]);
            // Each lambda keeps its own list pointer, so a drop goes to the list it landed on,
            // whichever tab is active.
            lists[i]->AcceptFiles([this, list = lists[i]](const std::vector<std::string>& files) {
                FilesDroppedOnList(*list, files);
            });
        }
        const int footTop = pageBottom - kFootHeight;
        // Centres the 20-pixel gauge in the 28-pixel foot row, 4 pixels down.
        const int gaugeTop = footTop + (kFootHeight - kGaugeHeight) / 2;
        a.LMDProgressFill1.Create(page.At(kMargin, gaugeTop, kGaugeWidth, kGaugeHeight), 0,
                                  kGaugeMax, RGB(0, 255, 0));
        a.LMDProgressFill1.SetValue(kGaugeStart);
        const int fitsX = kMargin + kGaugeWidth + kFootGap;
        a.sizeFits.Create(page.At(fitsX, footTop, pageWidth - kMargin - fitsX, kFootHeight), "",
                          SS_LEFT | SS_NOPREFIX);
        // Sets the gauge's first tooltip from its start value: "Current ISO size is 200Mb".
        LMDProgressFill1MouseMove();

        a.JvDirectoryListBox2.SetHint("Current local directory");
        a.EditFolderPath.SetHint("Type or paste a folder and press Enter");
        // The second handler passes true, with which EditFolderPathTaken does not repeat its
        // message for the folder it refused last.
        a.EditFolderPath.SetEntryHandlers([this] { EditFolderPathTaken(false); },
                                          [this] { EditFolderPathTaken(true); });
        a.JvFileListBox2.SetHint("Available modules in the current directory");
        a.JvFileListBox2.SetMask(std::string(kStartMask));
        // The hints of the first tab, the same texts JvPageControl1Change sets when that tab is
        // chosen.
        a.JvXPButtonAdd.SetHint(AddTabAt(AddModulesPage::TabSheetModDir).addHint);
        a.JvXPButtonOopsAdd.SetHint(AddTabAt(AddModulesPage::TabSheetModDir).oopsHint);
        a.JvPageControl1.SetHint(AddTabAt(AddModulesPage::TabSheetModDir).hint);

        a.panes = start;
        // The panes end 6 pixels above the foot row.
        LayOut(panes, a.panes, pageWidth, footTop - 6);
        ConnectSplitters(panes, a.panes, pageWidth, footTop - 6);

        a.JvDriveCombo2.OnChange = [this] {
            AddModules.JvDirectoryListBox2.SetDrive(AddModules.JvDriveCombo2.Drive());
        };
        // The drive list names the drive of the folder shown, wherever the folder came from.
        a.JvDirectoryListBox2.OnChange = [this] {
            AddModules.JvDriveCombo2.SetDrive(AddModules.JvDirectoryListBox2.Drive());
            ShowFolderInPathField();
        };
        a.JvFileListBox2.OnChange = [this] { JvFileListBox2Change(); };
        a.JvFileListBox2.OnDblClick = [this] { JvFileListBox2DblClick(); };
        a.JvXPButtonAdd.OnClick = [this] { JvXPButtonAddClick(); };
        a.JvXPButtonOopsAdd.OnClick = [this] { JvXPButtonOopsAddClick(); };
        a.JvListBoxModules.OnDblClick = [this] { JvListBoxModulesDblClick(); };
        a.JvListBoxOptional.OnDblClick = [this] { JvListBoxOptionalDblClick(); };
        a.JvListBoxExtra.OnDblClick = [this] { JvListBoxExtraDblClick(); };
        a.JvPageControl1.OnChange = [this] { JvPageControl1Change(); };
        a.LMDProgressFill1.OnMouseMove = [this] { LMDProgressFill1MouseMove(); };
    }

    // ---- "Remove modules"
    {
        ui::WizardPage& page = JvWizardInteriorPage4;
        RemoveModulesPage& r = RemoveModules;
        Panes panes{r.JvDriveCombo1,
                    r.JvDirectoryListBox1,
                    r.SplitterFolders,
                    r.Panel24,
                    r.JvFileListBox1,
                    r.SplitterPanes,
                    r.JvXPButtonRemove,
                    r.JvXPButtonOopsRemove,
                    r.Panel21,
                    r.JvListBox1,
                    {}};
        // Same drive types as "Add modules", though this combo is disabled below.
        CreatePanes(page, panes, {DRIVE_FIXED, DRIVE_REMOTE, DRIVE_CDROM}, " Installed modules",
                    " Modules to be removed", "&Remove =>", "<= &Add");
        // Made after its header for tab order; unlike the "Add modules" lists, it takes no dropped
        // files.
        r.JvListBox1.Create(page.At(0, 0, 50, 50));
        const int footTop = pageBottom - kFootHeight;
        // With no gauge, the size line takes the whole width of the foot row.
        r.sizeFits.Create(page.At(kMargin, footTop, pageWidth - 2 * kMargin, kFootHeight), "",
                          SS_LEFT | SS_NOPREFIX);
        // The user moves within the source drive only.
        r.JvDriveCombo1.SetEnabled(false);

        r.JvDirectoryListBox1.SetHint("Current ISO image directory");
        r.JvFileListBox1.SetHint("These modules are currently installed in the ISO image");
        r.JvFileListBox1.SetMask(std::string(kStartMask));
        r.JvXPButtonRemove.SetHint("Remove installed module from the original ISO file.");
        r.JvXPButtonOopsRemove.SetHint("Put it back to the original ISO file.");
        r.JvListBox1.SetHint("These modules will be removed from the ISO image");

        r.panes = start;
        LayOut(panes, r.panes, pageWidth, footTop - 6);
        ConnectSplitters(panes, r.panes, pageWidth, footTop - 6);

        // Keeps the disabled combo on the folder's drive, then matches the view's mask to the
        // folder.
        r.JvDirectoryListBox1.OnChange = [this] {
            ui::DriveCombo& drives = RemoveModules.JvDriveCombo1;
            const char drive = RemoveModules.JvDirectoryListBox1.Drive();
            // A drive mounted since the list was read.
            if (!drives.SetDrive(drive)) {
                drives.Refresh();
                drives.SetDrive(drive);
            }
            // The mask follows the folder, so "extra" at the drive's root shows every file.
            JvDirectoryListBox1Change();
        };
        r.JvFileListBox1.OnChange = [this] { JvFileListBox1Change(); };
        r.JvFileListBox1.OnDblClick = [this] { JvFileListBox1DblClick(); };
        r.JvXPButtonRemove.OnClick = [this] { JvXPButtonRemoveClick(); };
        r.JvXPButtonOopsRemove.OnClick = [this] { JvXPButtonOopsRemoveClick(); };
        r.JvListBox1.OnDblClick = [this] { JvListBox1DblClick(); };
    }
}

void TMainForm::ShowLocalBrowserAtStart() {
    AddModules.JvDriveCombo2.SetDrive(LocalBrowserDrive());
    AddModules.JvDirectoryListBox2.SetDirectory(LocalBrowserFolder());
}

} // namespace kelvra::razoviv
