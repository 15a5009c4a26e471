#include "FileNameEdit.h"

#include "Prompt.h"
#include "common/BatchText.h"

namespace kelvra::ui {

namespace {
constexpr int kButtonWidth = 21;
}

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
        if (OnButtonClick)
            OnButtonClick();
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
    FileDialogRequest request;
    request.filter = filter_;
    request.initialDir = FolderOf(FileName());
    if (std::optional<std::string> chosen =
            Prompts().ChooseFile(GetAncestor(Handle(), GA_ROOT), request))
        SetFileName(*chosen);
}

} // namespace kelvra::ui
