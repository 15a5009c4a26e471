#pragma once
#include "BrowseField.h"

#include <functional>
#include <string>

namespace kelvra::ui {

// A folder field: a read-only edit whose browse button opens the folder browser through the
// prompt seam. A folder comes only from the browser (or the program); choosing the folder
// already shown changes nothing.
class FolderEdit : public BrowseField {
  public:
    void Create(const Place& place, const std::string& browserTitle);
    // Runs before the browser opens.
    std::function<void()> OnBeforeDialog;
    // Where the browser starts; the folder shown when not set.
    std::function<std::string()> InitialFolder;

    std::string Folder() const { return Text(); }
    void SetFolder(const std::string& folder) { SetTextOfField(folder); }
    void Browse() override;

  private:
    std::string title_;
};

} // namespace kelvra::ui
