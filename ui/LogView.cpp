#include "LogView.h"

#include "common/Unicode.h"

namespace kelvra::ui {

namespace {
// An edit control shows only CR LF as a line break.
std::wstring WithCrLf(const std::string& text) {
    std::wstring wide = Widen(text), out;
    out.reserve(wide.size() + wide.size() / 16);
    for (size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r'))
            out += L'\r';
        out += wide[i];
    }
    return out;
}
} // namespace

void LogView::Create(const Place& place, bool fixedPitch) {
    CreateChild(place, L"EDIT", "",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                    ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                WS_EX_CLIENTEDGE);
    // The edit's default limit (32 K characters) is far below a tool's log.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    if (fixedPitch) {
        font_.reset(CreateFontW(-MulDiv(10, Scale(96), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New"));
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    }
}

LogView::~LogView() = default;

void LogView::ShowLastLine() {
    // The caret at the start of the last line: the view follows the end without scrolling
    // sideways, so a long line shows from its first character.
    const LRESULT lines = SendMessageW(Handle(), EM_GETLINECOUNT, 0, 0);
    const LRESULT start = SendMessageW(Handle(), EM_LINEINDEX, lines > 0 ? lines - 1 : 0, 0);
    SendMessageW(Handle(), EM_SETSEL, start, start);
    SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
    SendMessageW(Handle(), WM_HSCROLL, SB_LEFT, 0);
}

void LogView::SetLogText(const std::string& text) {
    SetWindowTextW(Handle(), WithCrLf(text).c_str());
    ShowLastLine();
}

void LogView::Append(const std::string& text) {
    const LRESULT end = GetWindowTextLengthW(Handle());
    SendMessageW(Handle(), EM_SETSEL, end, end);
    SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(WithCrLf(text).c_str()));
    ShowLastLine();
}

int LogView::SidewaysScroll() const {
    return GetScrollPos(Handle(), SB_HORZ);
}

} // namespace kelvra::ui
