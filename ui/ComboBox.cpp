/*
 * Wraps a combo box. It is either a plain drop-down list, or, with a placeholder, a drop-down
 * whose edit part is read-only and shows the placeholder while nothing is chosen. Items are passed
 * as narrow strings and converted to and from wide text at each call. A selection change made by
 * the user runs OnChange.
 */
#include "ComboBox.h"

#include "common/Unicode.h"

namespace kelvra::ui {

void ComboBox::Create(const Place& place, const std::vector<std::string>& items, bool fixedPitch,
                      const std::string& placeholder) {
    placeholder_ = placeholder;
    // The height covers the drop-down part; the closed box sizes itself to its font.
    CreateChild(Place{place.parent, place.x, place.y, place.w, place.h + 200}, L"COMBOBOX",
                placeholder,
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL |
                    (placeholder.empty() ? CBS_DROPDOWNLIST : CBS_DROPDOWN));
    // A 9-point Courier New font is made at the current scale and held in font_ for the life of
    // the wrapper.
    if (fixedPitch) {
        font_.reset(CreateFontW(-MulDiv(9, Scale(96), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New"));
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    }
    if (!placeholder.empty()) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        // The edit part is reached through GetComboBoxInfo; if that query fails, the edit is left
        // as it is.
        if (GetComboBoxInfo(Handle(), &info) && info.hwndItem)
            SendMessageW(info.hwndItem, EM_SETREADONLY, TRUE, 0);
        // The placeholder is written into the edit part, where it stays while no item is selected.
        SetText(placeholder);
    }
    for (const std::string& item : items)
        Add(item);
}

ComboBox::~ComboBox() = default;

void ComboBox::Add(const std::string& item) {
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
}

int ComboBox::Count() const {
    return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0));
}

std::string ComboBox::Item(int index) const {
    // An index out of range gives CB_ERR and so an empty string.
    LRESULT n = SendMessageW(Handle(), CB_GETLBTEXTLEN, index, 0);
    if (n == CB_ERR)
        return {};
    // The extra character is room for the terminating null that CB_GETLBTEXT writes.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(Handle(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    // The buffer is cut to the length returned, which drops the null; a failed read leaves an
    // empty string.
    text.resize(n == CB_ERR ? 0 : static_cast<size_t>(n));
    return Narrow(text);
}

std::vector<std::string> ComboBox::Items() const {
    std::vector<std::string> items;
    for (int i = 0, n = Count(); i < n; ++i)
        items.push_back(Item(i));
    return items;
}

int ComboBox::ItemIndex() const {
    return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void ComboBox::SetItemIndex(int index) {
    SendMessageW(Handle(), CB_SETCURSEL, index, 0);
    // CB_SETCURSEL with -1 clears the selection and the edit part, so the placeholder is written
    // back.
    if (index < 0 && !placeholder_.empty())
        SetText(placeholder_);
}

void ComboBox::OnCommand(WORD code) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so SetItemIndex never runs OnChange.
    if (code == CBN_SELCHANGE && OnChange)
        OnChange();
}

} // namespace kelvra::ui
