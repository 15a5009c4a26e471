#pragma once
#include "Control.h"

#include <functional>
#include <memory>
#include <vector>

namespace kelvra::ui {

// A framed group of radio buttons, one per item, side by side (or in the given number of
// columns, row after row). Selecting an item, by the user
// or by SetItemIndex, runs OnClick when the selection changes. Disabling the group disables
// every item; an item disabled on its own stays disabled when the group is enabled.
class RadioGroup : public Control {
  public:
    RadioGroup();
    ~RadioGroup() override;
    void Create(const Place& place, const std::string& caption,
                const std::vector<std::string>& items, int columns = 0);
    std::function<void()> OnClick;

    int ItemIndex() const { return index_; }
    void SetItemIndex(int index);
    int ItemCount() const { return static_cast<int>(items_.size()); }
    // The hint shows over the frame and every item.
    void SetHint(const std::string& hint) override;
    // The hint of one item alone (why it is greyed, say).
    void SetItemHint(int index, const std::string& hint);

    void SetEnabled(bool enabled) override;
    bool Enabled() const { return enabled_; }
    void SetItemEnabled(int index, bool enabled);
    bool ItemEnabled(int index) const;
    // The radio button of an item (its window), as the user sees it.
    HWND ItemHandle(int index) const;

  private:
    class Item;
    void Picked(int index);
    void Apply();
    void UpdateTabStop();

    std::vector<std::unique_ptr<Item>> items_;
    std::vector<bool> itemEnabled_;
    int index_ = -1;
    bool enabled_ = true;
};

} // namespace kelvra::ui
