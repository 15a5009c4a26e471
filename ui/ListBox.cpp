#include "ListBox.h"

#include "Application.h"
#include "Gdi.h"
#include "common/PathText.h"
#include "common/Unicode.h"

#include <algorithm>
#include <commctrl.h>

namespace kelvra::ui {

void ListBox::Create(const Place& place) {
    CreateChild(place, L"LISTBOX", "",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                    LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE);
    SetWindowSubclass(Handle(), &ListBox::MouseProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

void ListBox::Add(const std::string& item) {
    items_.push_back(item);
    // Long paths clipped at the list's edge all looked alike: the name tells them apart.
    const std::wstring wide = Widen(FileNameOf(item));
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
    pointed_ = -2; // the entries moved up: the next move sets the tip afresh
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

std::string ListBox::TipFor(int index) const {
    return index >= 0 && index < Count() ? items_[index] : ShortHint(Hint());
}

void ListBox::PointedAt(int index) {
    if (index == pointed_)
        return;
    pointed_ = index;
    SetTooltipText(TipFor(index));
}

LRESULT CALLBACK ListBox::MouseProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                    DWORD_PTR self) {
    auto* list = reinterpret_cast<ListBox*>(self);
    if (msg == WM_MOUSEMOVE) {
        const LRESULT hit = SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, lp);
        // The high word says the point lies below the last entry.
        list->PointedAt(HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit)));
    } else if (msg == WM_MOUSELEAVE || msg == WM_NCMOUSEMOVE) {
        list->PointedAt(-1);
    } else if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &ListBox::MouseProc, 0);
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void ListBox::OnCommand(WORD code) {
    if (code == LBN_DBLCLK && OnDblClick)
        OnDblClick();
}

} // namespace kelvra::ui
