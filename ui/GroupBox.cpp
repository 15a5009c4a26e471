/*
 * Creates the group box and keeps its place, so At can offset child places by the box's origin
 * within the shared parent.
 */
#include "GroupBox.h"

namespace kelvra::ui {

void GroupBox::Create(const Place& place, const std::string& caption) {
    place_ = place;
    CreateChild(place, L"BUTTON", caption, WS_VISIBLE | BS_GROUPBOX, WS_EX_TRANSPARENT);
}

Place GroupBox::At(int x, int y, int w, int h) const {
    return Place{place_.parent, place_.x + x, place_.y + y, w, h};
}

} // namespace kelvra::ui
