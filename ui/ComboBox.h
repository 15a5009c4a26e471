#pragma once
#include "Gdi.h"
#include "Control.h"

#include <functional>
#include <vector>

namespace kelvra::ui {

// A drop-down list of texts. With a placeholder, the closed box shows it while no item is
// chosen (the box is then an edit the user cannot type into).
class ComboBox : public Control {
  public:
    // fixedPitch: Courier New instead of the form's font, for entries laid out in columns.
    void Create(const Place& place, const std::vector<std::string>& items, bool fixedPitch = false,
                const std::string& placeholder = {});
    ~ComboBox() override;
    void Add(const std::string& item);
    int Count() const;
    std::string Item(int index) const;
    std::vector<std::string> Items() const;
    // -1: nothing chosen.
    int ItemIndex() const;
    void SetItemIndex(int index);
    std::function<void()> OnChange;
    void OnCommand(WORD code) override;

  private:
    Font font_;
    std::string placeholder_;
};

} // namespace kelvra::ui
