#pragma once
#include "Control.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvra::ui {

// A list of file paths in the order they were added. Each entry shows by its file name; the
// entry under the mouse shows whole in the tooltip, in place of the list's own hint.
class ListBox : public Control {
  public:
    void Create(const Place& place);
    std::function<void()> OnDblClick;

    void Add(const std::string& item);
    void Delete(int index);
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Item(int index) const { return items_.at(index); }
    const std::vector<std::string>& Items() const { return items_; }
    // Exact, case-sensitive; -1 when the list does not hold the item.
    int IndexOf(const std::string& item) const;
    // -1: nothing selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    void OnCommand(WORD code) override;
    // What the tooltip shows over the entry at index (-1: over no entry).
    std::string TipFor(int index) const;

  private:
    static LRESULT CALLBACK MouseProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                      DWORD_PTR self);
    void PointedAt(int index);
    int pointed_ = -1;
    // Only the program changes the items; reading them back from the window is slow.
    std::vector<std::string> items_;
};

} // namespace kelvra::ui
