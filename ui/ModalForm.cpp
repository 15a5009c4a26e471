/*
 * Turns a Form into a reusable modal dialog. ShowModal disables the owner and pumps messages until
 * EndModal clears showing_ or a quit message is queued, then hides the window and returns result_.
 * WM_CLOSE ends the showing with IDCANCEL instead of destroying the window.
 */
#include "ModalForm.h"

#include "Application.h"

namespace kelvra::ui {

void ModalForm::CreateModal(const std::string& caption, int clientWidth, int clientHeight) {
    Create(caption, clientWidth, clientHeight, false);
    HWND hwnd = Handle();
    LONG style = GetWindowLongW(hwnd, GWL_STYLE) & ~WS_MINIMIZEBOX;
    LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_DLGMODALFRAME;
    SetWindowLongW(hwnd, GWL_STYLE, style);
    SetWindowLongW(hwnd, GWL_EXSTYLE, exStyle);
    // Keep the client size with the changed frame.
    RECT r{0, 0, Scale(clientWidth), Scale(clientHeight)};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

int ModalForm::ShowModal(HWND owner) {
    HWND hwnd = Handle();
    SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    RECT self{}, over{};
    GetWindowRect(hwnd, &self);
    if (!owner || !GetWindowRect(owner, &over))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
    int w = self.right - self.left, h = self.bottom - self.top;
    // Centred over the owner's window rect, or over the work area without an owner: a 400-wide
    // form over an 800-wide owner at x 100 lands at x 300.
    SetWindowPos(hwnd, nullptr, over.left + (over.right - over.left - w) / 2,
                 over.top + (over.bottom - over.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    const bool ownerEnabled = owner && IsWindowEnabled(owner);
    if (ownerEnabled)
        EnableWindow(owner, FALSE);
    showing_ = true;
    // Reset on each showing, so a showing ended without an explicit result reports IDCANCEL.
    result_ = IDCANCEL;
    ShowWindow(hwnd, SW_SHOW);
    OnShow();
    MSG quit;
    // The quit message is only peeked, not removed, so it stays queued after the showing ends.
    while (showing_ && !PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
        WaitMessage();
        Application::Instance().ProcessMessages();
    }
    showing_ = false;
    // The owner is enabled before the form hides, so that it gets the activation back.
    if (ownerEnabled)
        EnableWindow(owner, TRUE);
    ShowWindow(hwnd, SW_HIDE);
    return result_;
}

void ModalForm::EndModal(int result) {
    result_ = result;
    showing_ = false;
}

LRESULT ModalForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE:
        EndModal(IDCANCEL);
        return 0;
    }
    return Form::HandleMessage(msg, wp, lp);
}

} // namespace kelvra::ui
