#pragma once
#include "Control.h"
#include "common/PathText.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvra::ui {

// The files of one folder whose names match a mask ("*.img;*.mo"), by name, with the system's
// icons. OnChange runs after every read of the folder (new folder, new mask, Update) and when
// the selection moves to another item. Several items can be selected. The view reads its
// folder again when it gets the focus and on F5, so that files saved there meanwhile show.
class FileView : public Control {
  public:
    void Create(const Place& place);
    std::function<void()> OnChange;
    std::function<void()> OnDblClick;

    // Both read the folder again.
    void SetDirectory(const std::string& folder);
    const std::string& Directory() const { return folder_; }
    // Reads the folder again when the mask changes.
    void SetMask(const std::string& mask);
    const std::string& Mask() const { return mask_; }
    void Update();

    int Count() const { return static_cast<int>(names_.size()); }
    const std::string& Item(int index) const { return names_[index]; }
    const std::vector<std::string>& Items() const { return names_; }
    // -1: nothing selected; the first selected item otherwise.
    int ItemIndex() const;
    // Ascending.
    std::vector<int> SelectedIndices() const;
    void SetItemIndex(int index);
    void DeleteItem(int index) { DeleteItems({index}); }
    // Indices in ascending order; the selection is cleared.
    void DeleteItems(const std::vector<int>& indices);
    // The folder and the selected item joined by one backslash; empty without a selection.
    std::string FileName() const;
    // Selects the file of that name alone; false when the view does not show it.
    bool SelectName(const std::string& name);

    LRESULT OnNotify(NMHDR* header) override;

  private:
    void Read();
    // Reads the folder again and keeps the files that were selected selected.
    void Refresh();
    void Show();
    int IconOf(const std::wstring& name);

    std::string folder_, mask_ = "*.*";
    std::vector<std::string> names_;
    std::vector<std::wstring> wideNames_;
    std::unordered_map<std::wstring, int> icons_; // by extension
    bool quiet_ = false; // the program is changing the selection state itself
    bool hasImages_ = false;
    void AttachImages();
};

// Whether a file name matches a mask of the views ("*.img;*.mo"), letter case aside.
bool MatchesMask(const std::string& name, const std::string& mask);

} // namespace kelvra::ui
