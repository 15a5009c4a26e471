#pragma once
#include "Button.h"
#include "Control.h"
#include "Edit.h"

#include <functional>
#include <string>

namespace kelvra::ui {

// A folder field: a read-only edit with a browse button ("...") that opens the folder
// browser through the prompt seam. A folder comes only from the browser (or the program);
// every change of the text runs OnChange, choosing the folder already shown changes nothing.
class FolderEdit : public Control, public Container {
  public:
    using Control::Handle;
    void Create(const Place& place, const std::string& browserTitle);
    std::function<void()> OnChange;
    // Runs before the browser opens.
    std::function<void()> OnBeforeDialog;
    // Where the browser starts; the folder shown when not set.
    std::function<std::string()> InitialFolder;

    std::string Folder() const { return edit_.Text(); }
    void SetFolder(const std::string& folder) { edit_.SetText(folder); }
    void SetHint(const std::string& hint);
    // The field and its button are greyed together, as one control.
    void SetEnabled(bool enabled);
    // What a click on the browse button does.
    void Browse();

    Edit& Field() { return edit_; }
    Button& BrowseButton() { return button_; }

  private:
    std::string title_;
    Edit edit_;
    Button button_;
};

} // namespace kelvra::ui
