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

    // With typed entry on, the name taken last: the text being typed is not one yet.
    std::string FileName() const { return typed_ ? taken_ : Text(); }
    void SetFileName(const std::string& name);
    // Read-only: names come from the browse dialog only.
    void SetReadOnly(bool readOnly) { Field().SetReadOnly(readOnly); }
    void Browse() override;

    // A name may also be typed or pasted (taken with Enter or when the field is left) or a
    // file dropped on the field. It is taken only when it names an existing file that the
    // filter admits, as the open dialog would have it; otherwise a message with the caption
    // says why and the focus goes back to the field. OnChange runs for taken names only.
    void SetTypedEntry(const std::string& refusalCaption);
    // Takes the text as a typed name; false when it was refused.
    bool TakeTyped(const std::string& text);

  protected:
    void FieldChanged() override;

  private:
    void ShowDialog();
    // Why the path cannot be taken; empty when it can.
    std::string Refusal(const std::string& path) const;

    std::string filter_;
    bool save_ = false;
    bool typed_ = false;
    bool settingName_ = false;
    std::string taken_;
    std::string refusalCaption_;
    std::string refusedText_; // told once: leaving the field with it again says nothing
};

} // namespace kelvra::ui
