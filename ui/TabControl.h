#pragma once
#include "Control.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvra::ui {

// Tabs over one area; each tab shows its own control (its sheet) there. Choosing a tab, by the
// user or by SetTabIndex, runs OnChange when the active tab changes.
class TabControl : public Control {
  public:
    void Create(const Place& place, const std::vector<std::string>& tabs);
    // The control shown while the tab is active; it is sized to the tab's area.
    void SetSheet(int tab, Control& sheet);
    int TabIndex() const;
    void SetTabIndex(int tab);
    int TabCount() const { return static_cast<int>(sheets_.size()); }
    // Fits the sheets to the tab area again, after the control was moved.
    void PlaceSheets();
    std::function<void()> OnChange;
    LRESULT OnNotify(NMHDR* header) override;

  private:
    void ShowActiveSheet();
    std::vector<Control*> sheets_;
};

} // namespace kelvra::ui
