/*
 * Wraps an auto check box, whose state the system flips on a click. A click and a change of state
 * by the program both run OnClick.
 */
#include "CheckBox.h"

namespace kelvra::ui {

void CheckBox::Create(const Place& place, const std::string& caption) {
    CreateChild(place, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
}

bool CheckBox::Checked() const {
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
    // Setting the state it already has runs nothing.
    if (checked == Checked())
        return;
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnClick)
        OnClick();
}

void CheckBox::OnCommand(WORD code) {
    if (code == BN_CLICKED && OnClick)
        OnClick();
}

} // namespace kelvra::ui
