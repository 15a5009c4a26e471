#include "FileNameEdit.h"

#include "Prompt.h"
#include "common/BatchText.h"

namespace kelvra::ui {

namespace {
constexpr int kButtonWidth = 21;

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
    // A child window of its own holds the edit and the button, so that anchoring the field
    // moves both, and their notifications come here.
    CreateContainer(place.parent->Handle(), place.x, place.y, place.w, place.h, WS_VISIBLE);
    Attach(Container::Handle(), place.parent);

    edit_.Create(At(0, 0, place.w - kButtonWidth - 1, place.h));
    edit_.SetAnchors(kAnchorStretchX);
    edit_.OnChange = [this] {
        if (OnChange)
            OnChange();
    };
    button_.Create(At(place.w - kButtonWidth, 0, kButtonWidth, place.h), "...");
    button_.SetAnchors(kAnchorTopRight);
    button_.OnClick = [this] {
        if (OnBrowse)
            OnBrowse();
        else
            Browse();
    };
}

void FileNameEdit::SetHint(const std::string& hint) {
    Control::SetHint(hint);
    edit_.SetHint(hint);
    button_.SetHint(hint);
}

void FileNameEdit::SetEnabled(bool enabled) {
    Control::SetEnabled(enabled);
    edit_.SetEnabled(enabled);
    button_.SetEnabled(enabled);
}

void FileNameEdit::Browse() {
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
