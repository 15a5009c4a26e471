#pragma once
#include "Button.h"
#include "Control.h"
#include "Edit.h"

#include <functional>
#include <string>

namespace kelvra::ui {

// A file-name field: an edit with a small browse button ("...") at its right end. The button
// runs OnButtonClick, then opens the file dialog through the prompt seam, with the field's
// filter, in the folder of the name shown; a chosen name replaces the field's text. Every
// change of the text (typed, chosen, or set by the program) runs OnChange; OnAfterDialog runs
// when the dialog has closed.
class FileNameEdit : public Control, public Container {
  public:
    using Control::Handle;
    void Create(const Place& place, const std::string& filter);
    std::function<void()> OnChange;
    // Before the dialog opens.
    std::function<void()> OnButtonClick;
    // A file to be written: the dialog offers new names too, and asks before an existing file
    // is replaced. Otherwise the chosen file must exist.
    void SetSaveTarget(bool save) { save_ = save; }
    // When set, the button runs this instead of its dialog: a field whose dialog is the
    // form's own.
    std::function<void()> OnBrowse;
    // After the dialog closed, whether a file was chosen or not.
    std::function<void()> OnAfterDialog;

    std::string FileName() const { return edit_.Text(); }
    void SetFileName(const std::string& name) { edit_.SetText(name); }
    // Read-only: names come from the browse dialog only.
    void SetReadOnly(bool readOnly) { edit_.SetReadOnly(readOnly); }
    // The hint shows over the field and its button.
    void SetHint(const std::string& hint);
    // The field and its button are greyed together, as one control.
    void SetEnabled(bool enabled);
    // What a click on the browse button does.
    void Browse();

    Edit& Field() { return edit_; }
    Button& BrowseButton() { return button_; }

  private:
    std::string filter_;
    bool save_ = false;
    Edit edit_;
    Button button_;
};

} // namespace kelvra::ui
