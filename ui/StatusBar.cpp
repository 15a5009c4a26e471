#include "StatusBar.h"

#include "Gdi.h"
#include "common/Unicode.h"

#include <commctrl.h>

namespace kelvra::ui {

void StatusBar::Create(Container* parent) {
    // The bar places and sizes itself along the parent's bottom edge.
    CreateChild(Place{parent, 0, 0, 0, 0}, STATUSCLASSNAMEW, "", WS_VISIBLE | CCS_BOTTOM);
    SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
    SendMessageW(Handle(), WM_SIZE, 0, 0);
}

void StatusBar::SetSimpleText(const std::string& text) {
    SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

std::string StatusBar::SimpleText() const {
    // In simple mode the bar answers for its simple panel under index 0.
    auto n = LOWORD(SendMessageW(Handle(), SB_GETTEXTLENGTHW, 0, 0));
    std::wstring buf(n + 1, L'\0');
    SendMessageW(Handle(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(wcslen(buf.c_str()));
    return Narrow(buf);
}

bool StatusBar::Fits(const std::string& text) const {
    const std::wstring wide = Widen(text);
    WindowDc dc(Handle());
    Selection font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), wide.c_str(), static_cast<int>(wide.size()), &size);
    RECT r{};
    GetClientRect(Handle(), &r);
    // The bar's borders and the size grip take some of its width.
    return size.cx <= r.right - r.left - Scale(24);
}

int StatusBar::HeightPixels() const {
    RECT r{};
    GetWindowRect(Handle(), &r);
    return r.bottom - r.top;
}

} // namespace kelvra::ui
