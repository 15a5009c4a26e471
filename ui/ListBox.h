#pragma once
#include "Control.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvra::ui {

// A list of strings in the order they were added.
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

  private:
    // Only the program changes the items; reading them back from the window is slow.
    std::vector<std::string> items_;
};

} // namespace kelvra::ui
