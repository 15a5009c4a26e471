#pragma once
#include "BrowseField.h"

#include <functional>
#include <string>

namespace kelvra::ui {

// A file-name field: the browse button runs OnButtonClick, then opens the file dialog through
// the prompt seam, with the field's filter, in the folder of the name shown; a chosen name
// replaces the field's text. OnAfterDialog runs when the dialog has closed.
class FileNameEdit : public BrowseField {
  public:
    void Create(const Place& place, const std::string& filter);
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

    std::string FileName() const { return Text(); }
    void SetFileName(const std::string& name) { SetTextOfField(name); }
    // Read-only: names come from the browse dialog only.
    void SetReadOnly(bool readOnly) { Field().SetReadOnly(readOnly); }
    void Browse() override;

  private:
    void ShowDialog();

    std::string filter_;
    bool save_ = false;
};

} // namespace kelvra::ui
