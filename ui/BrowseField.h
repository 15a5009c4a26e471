#pragma once
#include "Button.h"
#include "Control.h"
#include "Edit.h"

#include <functional>
#include <string>

namespace kelvra::ui {

// An edit with a small browse button ("...") at its right end, both in one child window of
// their own, so that anchoring the field moves both and their notifications come here. Every
// change of the text (typed, chosen, or set by the program) runs OnChange; what the button
// does is the kind of field's own.
class BrowseField : public Control, public Container {
  public:
    using Control::Handle;
    std::function<void()> OnChange;
    // The hint shows over the field and its button.
    void SetHint(const std::string& hint) override;
    // The field and its button are greyed together, as one control.
    void SetEnabled(bool enabled) override;
    void Focus() override { edit_.Focus(); }
    // What a click on the browse button does.
    virtual void Browse() = 0;

    Edit& Field() { return edit_; }
    Button& BrowseButton() { return button_; }

  protected:
    void CreateField(const Place& place, DWORD editStyle);
    // Every change of the field's text comes here first.
    virtual void FieldChanged() {
        if (OnChange)
            OnChange();
    }
    std::string Text() const { return edit_.Text(); }
    void SetTextOfField(const std::string& text) { edit_.SetText(text); }

  private:
    Edit edit_;
    Button button_;
};

} // namespace kelvra::ui
