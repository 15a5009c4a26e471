#include "Form.h"

#include "Application.h"
#include "common/Unicode.h"
#include "common/WindowFit.h"

namespace kelvra::ui {

void Form::Create(const std::string& caption, int clientWidth, int clientHeight, bool sizeable) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    if (sizeable)
        style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    CreateWindowExW(WS_EX_CONTROLPARENT, WindowClass(), Widen(caption).c_str(), style,
                    CW_USEDEFAULT, CW_USEDEFAULT, Scale(clientWidth), Scale(clientHeight),
                    nullptr, nullptr, Application::Instance().ModuleHandle(), this);
    // Placed once it exists: the monitor it is on decides, and what its frame takes.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    WindowFitRequest request;
    request.workArea = {monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right,
                        monitor.rcWork.bottom};
    request.designWidth = clientWidth;
    request.designHeight = clientHeight;
    request.frameWidth = frame.right - frame.left;
    request.frameHeight = frame.bottom - frame.top;
    // A later window (a dialog) keeps the scale that the first one took.
    request.dpi = Scale(96);
    const WindowFit fit = FitWindow(request);
    SetUiDpi(fit.dpi);
    SetWindowPos(Handle(), nullptr, fit.window.left, fit.window.top, fit.window.Width(),
                 fit.window.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // The controls' anchors count from the client size as placed, not as first made.
    AttachWindow(Handle());
}

void Form::Show() {
    if (!shown_) {
        shown_ = true;
        OnShow();
    }
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

void Form::SetCaption(const std::string& caption) {
    SetWindowTextW(Handle(), Widen(caption).c_str());
}

std::string Form::Caption() const {
    wchar_t buf[512];
    int n = GetWindowTextW(Handle(), buf, 512);
    return Narrow(std::wstring_view(buf, n));
}

void Form::Close() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }

void Form::FocusFirstInput() {
    if (HWND first = FirstTabStop(Handle()))
        SetFocus(first);
    else
        SetFocus(Handle());
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        // Enter and Escape, as the dialog keyboard interface reports them (no control sends
        // these ids: ours have none).
        if (lp == 0 && HIWORD(wp) == 0 && LOWORD(wp) == IDOK) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus) && IsWindowEnabled(focus) &&
                (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
                SendMessageW(focus, BM_CLICK, 0, 0);
            else
                OnEnterKey();
            return 0;
        }
        if (lp == 0 && HIWORD(wp) == 0 && LOWORD(wp) == IDCANCEL) {
            OnEscapeKey();
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // As a dialog does: the control that had the focus gets it back after a message box
        // or another program, instead of the frame.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                lastFocus_ = focus;
        } else if (!HIWORD(wp)) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                return 0;
            if (lastFocus_ && IsWindow(lastFocus_) && IsChild(Handle(), lastFocus_) &&
                IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_))
                SetFocus(lastFocus_);
            else
                FocusFirstInput();
        }
        return 0;
    case WM_CLOSE: {
        bool canClose = true;
        OnCloseQuery(canClose);
        if (canClose)
            DestroyWindow(Handle());
        return 0;
    }
    case WM_DESTROY:
        OnDestroyed();
        return 0;
    }
    return Container::HandleMessage(msg, wp, lp);
}

} // namespace kelvra::ui
