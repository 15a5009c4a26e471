#pragma once
// The controls of the "Add modules" and "Remove modules" pages.
#include "razoviv/customise/ModulesRules.h"
#include "ui/Button.h"
#include "ui/DriveCombo.h"
#include "ui/Edit.h"
#include "ui/FileView.h"
#include "ui/FolderTree.h"
#include "ui/Gauge.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Splitter.h"
#include "ui/TabControl.h"

namespace kelvra::razoviv {

struct AddModulesPage {
    // The tabs of JvPageControl1.
    enum { TabSheetModDir = 0, TabSheetOptDir = 1, TabSheetExtraDir = 2 };

    ui::DriveCombo JvDriveCombo2;
    ui::Edit EditFolderPath; // ours: the folder of the local browser, typed or pasted
    ui::FolderTree JvDirectoryListBox2;
    ui::Splitter SplitterFolders; // between the folder column and the file view
    ui::Label Panel8;
    ui::FileView JvFileListBox2;
    ui::Splitter SplitterPanes; // between the left pane and the lists
    ui::Button JvXPButtonAdd;
    ui::Button JvXPButtonOopsAdd;
    ui::Label Panel9;
    ui::TabControl JvPageControl1;
    ui::ListBox JvListBoxModules;
    ui::ListBox JvListBoxOptional;
    ui::ListBox JvListBoxExtra;
    ui::Gauge LMDProgressFill1;
    ui::Label sizeFits; // beside the gauge: whether the estimate fits a CD, a DVD, the stick
    PaneWidths panes{};
};

struct RemoveModulesPage {
    ui::DriveCombo JvDriveCombo1;
    ui::FolderTree JvDirectoryListBox1;
    ui::Splitter SplitterFolders;
    ui::Label Panel24;
    ui::FileView JvFileListBox1;
    ui::Splitter SplitterPanes;
    ui::Button JvXPButtonRemove;
    ui::Button JvXPButtonOopsRemove;
    ui::Label Panel21;
    ui::ListBox JvListBox1;
    ui::Label sizeFits; // the estimate, as on "Add modules", moving with the removals
    PaneWidths panes{};
};

} // namespace kelvra::razoviv
