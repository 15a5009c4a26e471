/*
 * Builds an edit and a "..." button inside one container child window. The edit stretches with the
 * field and the button keeps to its right end. Edit changes reach FieldChanged and clicks reach
 * Browse.
 */
#include "BrowseField.h"

namespace kelvra::ui {

namespace {
constexpr int kButtonWidth = 21;
}

void BrowseField::CreateField(const Place& place, DWORD editStyle) {
    CreateContainer(place.parent->Handle(), place.x, place.y, place.w, place.h, WS_VISIBLE);
    Attach(Container::Handle(), place.parent);

    // A one-pixel gap is left before the 21-pixel button; for w = 200 the edit is 178 wide and the
    // button starts at 179.
    edit_.Create(At(0, 0, place.w - kButtonWidth - 1, place.h), {}, editStyle);
    edit_.SetAnchors(kAnchorStretchX);
    edit_.OnChange = [this] { FieldChanged(); };
    button_.Create(At(place.w - kButtonWidth, 0, kButtonWidth, place.h), "...");
    button_.SetAnchors(kAnchorTopRight);
    button_.OnClick = [this] { Browse(); };
}

void BrowseField::SetHint(const std::string& hint) {
    Control::SetHint(hint);
    edit_.SetHint(hint);
    button_.SetHint(hint);
}

void BrowseField::SetEnabled(bool enabled) {
    Control::SetEnabled(enabled);
    edit_.SetEnabled(enabled);
    button_.SetEnabled(enabled);
}

} // namespace kelvra::ui
