#include "Edit.h"

namespace kelvra::ui {

void Edit::Create(const Place& place, const std::string& text, DWORD style) {
    CreateChild(place, L"EDIT", text, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | style,
                WS_EX_CLIENTEDGE);
}

void Edit::SetReadOnly(bool readOnly) { SendMessageW(Handle(), EM_SETREADONLY, readOnly, 0); }

void Edit::OnCommand(WORD code) {
    if (code == EN_CHANGE && OnChange)
        OnChange();
}

} // namespace kelvra::ui
