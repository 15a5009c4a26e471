#include "ListBox.h"

#include "common/Unicode.h"

namespace kelvra::ui {

void ListBox::Create(const Place& place) {
    CreateChild(place, L"LISTBOX", "",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                    LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE);
}

void ListBox::Add(const std::string& item) {
    SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
    // Long paths can be scrolled into view.
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    std::wstring wide = Widen(item);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    if (size.cx + 8 > SendMessageW(Handle(), LB_GETHORIZONTALEXTENT, 0, 0))
        SendMessageW(Handle(), LB_SETHORIZONTALEXTENT, size.cx + 8, 0);
}

void ListBox::Delete(int index) {
    SendMessageW(Handle(), LB_DELETESTRING, index, 0);
}

int ListBox::Count() const {
    return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
}

std::string ListBox::Item(int index) const {
    LRESULT n = SendMessageW(Handle(), LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR)
        return {};
    std::wstring text(n + 1, L'\0');
    n = SendMessageW(Handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(n > 0 ? n : 0);
    return Narrow(text);
}

std::vector<std::string> ListBox::Items() const {
    std::vector<std::string> items;
    for (int i = 0, n = Count(); i < n; ++i)
        items.push_back(Item(i));
    return items;
}

int ListBox::IndexOf(const std::string& item) const {
    // The list's own search ignores case; entries differing only in case are different files
    // to the build.
    for (int i = 0, n = Count(); i < n; ++i)
        if (Item(i) == item)
            return i;
    return -1;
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
