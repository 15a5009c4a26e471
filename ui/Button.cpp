/*
 * Wraps a push button whose OnClick runs on a BN_CLICKED notification, or through Click, which
 * skips a disabled button.
 */
#include "Button.h"

namespace kelvra::ui {

void Button::Create(const Place& place, const std::string& caption) {
    CreateChild(place, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
}

void Button::Click() {
    if (Enabled() && OnClick)
        OnClick();
}

void Button::OnCommand(WORD code) {
    if (code == BN_CLICKED && OnClick)
        OnClick();
}

} // namespace kelvra::ui
