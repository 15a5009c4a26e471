#include "Form.h"

#include "Application.h"
#include "common/Unicode.h"

namespace kelvra::ui {

void Form::Create(const std::string& caption, int clientWidth, int clientHeight, bool sizeable) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    if (sizeable)
        style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    RECT r{0, 0, Scale(clientWidth), Scale(clientHeight)};
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_CONTROLPARENT);
    int w = r.right - r.left, h = r.bottom - r.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int x = work.left + (work.right - work.left - w) / 2;
    int y = work.top + (work.bottom - work.top - h) / 2;
    CreateWindowExW(WS_EX_CONTROLPARENT, WindowClass(), Widen(caption).c_str(), style, x, y, w, h,
                    nullptr, nullptr, Application::Instance().ModuleHandle(), this);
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

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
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
