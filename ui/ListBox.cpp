#include "ListBox.h"

#include "Gdi.h"
#include "common/Unicode.h"

#include <algorithm>

namespace kelvra::ui {

void ListBox::Create(const Place& place) {
    CreateChild(place, L"LISTBOX", "",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                    LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE);
}

void ListBox::Add(const std::string& item) {
    items_.push_back(item);
    const std::wstring wide = Widen(item);
    SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    // Long paths can be scrolled into view.
    SIZE size{};
    {
        WindowDc dc(Handle());
        Selection font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
        GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &size);
    }
    if (size.cx + 8 > SendMessageW(Handle(), LB_GETHORIZONTALEXTENT, 0, 0))
        SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, size.cx + 8, 0);
}

void ListBox::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    items_.erase(items_.begin() + index);
    SendMessageW(Handle(), LB_DELETESTRING, index, 0);
}

int ListBox::IndexOf(const std::string& item) const {
    // The list's own search ignores case; entries differing only in case are different files
    // to the build.
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int ListBox::ItemIndex() const {
    return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
}

void ListBox::SetItemIndex(int index) {
    SendMessageW(Handle(), LB_SETCURSEL, index, 0);
}

void ListBox::OnCommand(WORD code) {
    if (code == LBN_DBLCLK && OnDblClick)
        OnDblClick();
}

} // namespace kelvra::ui
