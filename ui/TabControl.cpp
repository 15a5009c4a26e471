/*
 * Keeps one sheet control per tab of a system tab control. The sheets are placed over its display
 * area, and only the active tab's sheet is visible. A selection change, whether from SetTabIndex
 * or from the user's TCN_SELCHANGE, reshows the sheets and runs OnChange.
 */
#include "TabControl.h"

#include "common/Unicode.h"

#include <commctrl.h>

namespace kelvra::ui {

void TabControl::Create(const Place& place, const std::vector<std::string>& tabs) {
    // Clipping keeps the frame from painting over the sheets, which are its siblings.
    CreateChild(place, WC_TABCONTROLW, "", WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS);
    for (size_t i = 0; i < tabs.size(); ++i) {
        std::wstring text = Widen(tabs[i]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(Handle(), TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    // One empty slot per tab; TabCount is their number.
    sheets_.assign(tabs.size(), nullptr);
}

void TabControl::SetSheet(int tab, Control& sheet) {
    // at throws for a tab outside the list.
    sheets_.at(tab) = &sheet;
    // Just above the tabs in the Z order: drawn over them, and next to them in the tab order.
    HWND above = GetWindow(Handle(), GW_HWNDPREV);
    // Inserting after the previous window places the sheet right above the tab control; if there
    // is none, it goes to the top.
    SetWindowPos(sheet.Handle(), above ? above : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PlaceSheets();
    ShowActiveSheet();
}

int TabControl::TabIndex() const {
    return static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
}

void TabControl::SetTabIndex(int tab) {
    if (tab == TabIndex() || tab < 0 || tab >= TabCount())
        return;
    SendMessageW(Handle(), TCM_SETCURSEL, tab, 0);
    ShowActiveSheet();
    if (OnChange)
        OnChange();
}

void TabControl::PlaceSheets() {
    RECT r{};
    GetWindowRect(Handle(), &r);
    // Gives the control's rectangle in the parent's client coordinates; FALSE in TCM_ADJUSTRECT
    // then shrinks it to the area under the tabs.
    MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&r), 2);
    SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    for (Control* sheet : sheets_)
        if (sheet)
            MoveWindow(sheet->Handle(), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void TabControl::ShowActiveSheet() {
    int active = TabIndex();
    for (int i = 0; i < TabCount(); ++i)
        if (sheets_[i])
            sheets_[i]->SetVisible(i == active);
}

LRESULT TabControl::OnNotify(NMHDR* header) {
    if (header->code == TCN_SELCHANGE) {
        ShowActiveSheet();
        if (OnChange)
            OnChange();
    }
    return 0;
}

} // namespace kelvra::ui
