#include "FileNameEdit.h"

#include "Prompt.h"
#include "common/PathText.h"

namespace kelvra::ui {

namespace {
// "Images (*.iso)|*.iso" gives "iso": a typed name without extension gets the filter's one.
std::string DefaultExtension(const std::string& filter) {
    size_t bar = filter.find('|');
    if (bar == std::string::npos || filter.compare(bar + 1, 2, "*.") != 0)
        return {};
    std::string ext = filter.substr(bar + 3);
    size_t end = ext.find_first_of("|;");
    ext = ext.substr(0, end);
    return ext.find_first_of("*?") == std::string::npos ? ext : std::string();
}
} // namespace

void FileNameEdit::Create(const Place& place, const std::string& filter) {
    filter_ = filter;
    CreateField(place, 0);
}

void FileNameEdit::Browse() {
    if (OnBrowse)
        OnBrowse();
    else
        ShowDialog();
}

void FileNameEdit::ShowDialog() {
    if (OnButtonClick)
        OnButtonClick();
    FileDialogRequest request;
    request.filter = filter_;
    request.initialDir = FolderOf(FileName());
    request.save = save_;
    if (save_) {
        request.fileName = FileNameOf(FileName());
        request.defaultExt = DefaultExtension(filter_);
    }
    if (std::optional<std::string> chosen =
            Prompts().ChooseFile(GetAncestor(Handle(), GA_ROOT), request))
        SetFileName(*chosen);
    if (OnAfterDialog)
        OnAfterDialog();
}

} // namespace kelvra::ui
