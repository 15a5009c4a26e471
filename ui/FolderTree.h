#pragma once
#include "Control.h"
#include "FileView.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvra::ui {

// The folders from a drive's root down to the current folder, and the current folder's
// subfolders, indented by depth. A double-click opens a folder. A linked file view shows the
// current folder's files and reads them again whenever the tree does.
class FolderTree : public Control {
  public:
    void Create(const Place& place);
    void SetFileView(FileView* view) { view_ = view; }
    // Runs after the current folder changed.
    std::function<void()> OnChange;

    // Reads the folders and the view again, also for the folder shown already. A folder that
    // does not exist gives its nearest existing parent folder.
    void SetDirectory(const std::string& folder);
    // Without a trailing backslash, except at a drive's root (D:\).
    const std::string& Directory() const { return folder_; }
    char Drive() const { return folder_.empty() ? '\0' : folder_[0]; }
    // The drive's root folder, unless the tree is on that drive already.
    void SetDrive(char drive);
    // Reads the folders and the linked view again.
    void Update();
    // Opens the folder of the item, as a double-click on it does.
    void Open(int index);
    int Count() const { return static_cast<int>(paths_.size()); }
    const std::string& ItemPath(int index) const { return paths_[index]; }
    void OnCommand(WORD code) override;

  private:
    void Read();

    FileView* view_ = nullptr;
    std::string folder_;
    std::vector<std::string> paths_;
};

} // namespace kelvra::ui
