// The handlers of the module pages: adding files to the lists and taking them back, marking
// installed files for removal, the tabs, the masks, and hiding files that are listed.
#include "razoviv/RazovivMainForm.h"
#include "common/Files.h"
#include "common/PathText.h"
#include "razoviv/build/CreateIsoBatch.h"
#include "razoviv/customise/CustomiseInternal.h"
#include "common/SystemInfo.h"

namespace kelvra::razoviv {

namespace {

ui::ListBox& ActiveList(AddModulesPage& page) {
    switch (page.JvPageControl1.TabIndex()) {
    case AddModulesPage::TabSheetOptDir:
        return page.JvListBoxOptional;
    case AddModulesPage::TabSheetExtraDir:
        return page.JvListBoxExtra;
    default:
        return page.JvListBoxModules;
    }
}

// Puts the view's selected files on the list, each once. False: none was moved.
bool MoveToList(ui::FileView& view, ui::ListBox& list) {
    std::vector<int> moved;
    for (int index : view.SelectedIndices()) {
        const std::string path = JoinPath(view.Directory(), view.Item(index));
        if (!PathExists(path) || list.IndexOf(path) >= 0)
            continue;
        list.Add(path);
        moved.push_back(index);
    }
    view.DeleteItems(moved);
    return !moved.empty();
}

void HideListed(ui::FileView& view, const std::vector<const std::vector<std::string>*>& lists) {
    view.DeleteItems(ListedItems(view.Directory(), view.Items(), lists));
}

} // namespace

void TMainForm::JvXPButtonAddClick() {
    // Every file selected in the view, in its order.
    ui::FileView& view = AddModules.JvFileListBox2;
    std::vector<std::string> paths;
    for (int index : view.SelectedIndices())
        paths.push_back(JoinPath(view.Directory(), view.Item(index)));
    AddFilesToList(ActiveList(AddModules), paths);
}

void TMainForm::AddFilesToList(ui::ListBox& list, const std::vector<std::string>& paths) {
    std::vector<std::string> added;
    for (const std::string& path : paths) {
        if (AddedNameRefused(*this, path))
            continue;
        if (!PathExists(path) || list.IndexOf(path) >= 0)
            continue;
        list.Add(path);
        added.push_back(path);
    }
    if (added.empty())
        return;
    JvFileListBox2Change(); // the view no longer shows them
    UpdateSizeGauge();
    // A file of a name the image's folder holds already takes its place in the new image.
    const char drive = SourceTreeDrive();
    if (drive == '\0')
        return;
    static constexpr const char* kFolders[] = {"modules", "optional", "extra"};
    const ui::ListBox* lists[] = {&AddModules.JvListBoxModules, &AddModules.JvListBoxOptional,
                                  &AddModules.JvListBoxExtra};
    int tab = 0;
    while (tab < kAddTabCount - 1 && lists[tab] != &list)
        ++tab;
    const std::string folder = std::string(1, drive) + ":\\" + kFolders[tab] + "\\";
    for (const std::string& path : added) {
        const std::string name = FileNameOf(path);
        if (std::optional<std::string> imageName = ImageFileNamed(folder + ImageNameOf(name)))
            JvStatusBar1.SetSimpleText(ReplacesText(name, *imageName));
    }
}

void TMainForm::JvFileListBox2DblClick() {
    JvXPButtonAddClick();
}

void TMainForm::JvXPButtonOopsAddClick() {
    ui::ListBox& list = ActiveList(AddModules);
    if (list.ItemIndex() >= 0)
        list.Delete(list.ItemIndex());
    // The file shows again when it lies in the folder on view and matches the mask.
    AddModules.JvDirectoryListBox2.Update();
    UpdateSizeGauge();
}

void TMainForm::JvListBoxModulesDblClick() {
    JvXPButtonOopsAddClick();
}

void TMainForm::JvListBoxOptionalDblClick() {
    JvXPButtonOopsAddClick();
}

void TMainForm::JvListBoxExtraDblClick() {
    JvXPButtonOopsAddClick();
}

void TMainForm::JvXPButtonRemoveClick() {
    // The estimate follows the removals as it follows the additions.
    if (MoveToList(RemoveModules.JvFileListBox1, RemoveModules.JvListBox1))
        UpdateSizeGauge();
}

void TMainForm::JvFileListBox1DblClick() {
    JvXPButtonRemoveClick();
}

void TMainForm::JvXPButtonOopsRemoveClick() {
    ui::ListBox& list = RemoveModules.JvListBox1;
    if (list.ItemIndex() >= 0)
        list.Delete(list.ItemIndex());
    RemoveModules.JvDirectoryListBox1.Update();
    UpdateSizeGauge();
}

void TMainForm::JvListBox1DblClick() {
    JvXPButtonOopsRemoveClick();
}

void TMainForm::JvFileListBox2Change() {
    const std::vector<std::string> modules = AddModules.JvListBoxModules.Items();
    const std::vector<std::string> optional = AddModules.JvListBoxOptional.Items();
    const std::vector<std::string> extra = AddModules.JvListBoxExtra.Items();
    HideListed(AddModules.JvFileListBox2, {&modules, &optional, &extra});
}

void TMainForm::JvFileListBox1Change() {
    const std::vector<std::string> removed = RemoveModules.JvListBox1.Items();
    HideListed(RemoveModules.JvFileListBox1, {&removed});
}

void TMainForm::JvPageControl1Change() {
    AddModulesPage& a = AddModules;
    const int tab = a.JvPageControl1.TabIndex();
    const AddTab& texts = AddTabAt(tab);
    a.JvXPButtonAdd.SetHint(texts.addHint);
    a.JvXPButtonOopsAdd.SetHint(texts.oopsHint);
    a.Panel8.SetText(texts.header);
    a.JvPageControl1.SetHint(texts.hint);
    const std::string mask = AddViewMask(tab, DistroKind, a.JvFileListBox2.Mask());
    // Either way the view reads its folder again, once.
    if (mask != a.JvFileListBox2.Mask())
        a.JvFileListBox2.SetMask(mask);
    else
        a.JvFileListBox2.Update();
}

void TMainForm::JvDirectoryListBox1Change() {
    ui::FileView& view = RemoveModules.JvFileListBox1;
    view.SetMask(
        RemoveViewMask(RemoveModules.JvDirectoryListBox1.Directory(), DistroKind, view.Mask()));
}

void TMainForm::LMDProgressFill1MouseMove() {
    ui::Gauge& gauge = AddModules.LMDProgressFill1;
    const std::string hint = GaugeHint(gauge.Value());
    // Set only when it changes, so that the tooltip does not start again at every move.
    if (hint != gauge.Hint())
        gauge.SetHint(hint);
}

} // namespace kelvra::razoviv
