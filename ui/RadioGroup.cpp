/*
 * Builds a group box and one automatic radio button per item, all siblings under the group's
 * parent. Each button's click reports its index to Picked, which stores the selection, moves the
 * tab stop and runs OnClick. Enabling is held as a group flag plus a flag per item, and Apply
 * pushes their combination to the windows.
 */
#include "RadioGroup.h"

namespace kelvra::ui {

// One radio button; its clicks go to the group.
class RadioGroup::Item : public Control {
  public:
    Item(RadioGroup& group, int index) : group_(group), index_(index) {}
    void Create(const Place& place, const std::string& caption, bool first) {
        CreateChild(place, L"BUTTON", caption,
                    WS_VISIBLE | BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0));
    }
    void OnCommand(WORD code) override {
        // BN_CLICKED also comes from a click on a button that is already checked; Picked ignores
        // an unchanged index, so OnClick runs only on a real change.
        if (code == BN_CLICKED && SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED)
            group_.Picked(index_);
    }

  private:
    RadioGroup& group_;
    int index_;
};

RadioGroup::RadioGroup() = default;
RadioGroup::~RadioGroup() = default;

void RadioGroup::Create(const Place& place, const std::string& caption,
                        const std::vector<std::string>& items, int columns) {
    // The frame first, so that the buttons lie above it; all of them are children of the
    // group's parent, whose container routes their clicks.
    CreateChild(place, L"BUTTON", caption, WS_VISIBLE | BS_GROUPBOX, WS_EX_TRANSPARENT);
    int n = static_cast<int>(items.size());
    // A columns value of 0 or less puts every item in one row. Example: width 216 and 2 columns
    // give inner 200, so item 1 sits at x+108 with width 96, and item 2 starts the second row 20
    // pixels lower.
    int cols = columns > 0 ? columns : n;
    int inner = place.w - 16;
    for (int i = 0; i < n; ++i) {
        auto item = std::make_unique<Item>(*this, i);
        int col = i % cols, row = i / cols;
        item->Create(Place{place.parent, place.x + 8 + col * inner / cols, place.y + 20 + row * 20,
                           inner / cols - 4, 17},
                     items[i], i == 0);
        items_.push_back(std::move(item));
        itemEnabled_.push_back(true);
    }
    UpdateTabStop();
}

void RadioGroup::UpdateTabStop() {
    // Tab enters the group at the checked button, as the system's focus on an unchecked
    // automatic radio button would check it.
    const int stop = index_ >= 0 ? index_ : 0;
    for (int i = 0; i < ItemCount(); ++i) {
        HWND hwnd = items_[i]->Handle();
        const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
        SetWindowLongW(hwnd, GWL_STYLE, i == stop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    }
}

void RadioGroup::SetItemIndex(int index) {
    // -1 is accepted and unchecks every button; an unchanged or out-of-range index does nothing.
    if (index < -1 || index >= ItemCount() || index == index_)
        return;
    for (int i = 0; i < ItemCount(); ++i)
        SendMessageW(items_[i]->Handle(), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
    // The buttons are checked directly and send no click, so Picked is called here to store and
    // report the change.
    Picked(index);
}

void RadioGroup::Picked(int index) {
    if (index == index_)
        return;
    index_ = index;
    UpdateTabStop();
    if (OnClick)
        OnClick();
}

void RadioGroup::SetHint(const std::string& hint) {
    Control::SetHint(hint);
    for (auto& item : items_)
        item->SetHint(hint);
}

void RadioGroup::SetItemHint(int index, const std::string& hint) {
    if (index >= 0 && index < ItemCount())
        items_[index]->SetHint(hint);
}

void RadioGroup::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Apply();
}

void RadioGroup::SetItemEnabled(int index, bool enabled) {
    if (index < 0 || index >= ItemCount())
        return;
    itemEnabled_[index] = enabled;
    Apply();
}

bool RadioGroup::ItemEnabled(int index) const {
    return index >= 0 && index < ItemCount() && itemEnabled_[index];
}

HWND RadioGroup::ItemHandle(int index) const {
    return index >= 0 && index < ItemCount() ? items_[index]->Handle() : nullptr;
}

void RadioGroup::Apply() {
    Control::SetEnabled(enabled_);
    for (int i = 0; i < ItemCount(); ++i)
        items_[i]->SetEnabled(enabled_ && itemEnabled_[i]);
}

} // namespace kelvra::ui
