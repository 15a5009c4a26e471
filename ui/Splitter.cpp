/*
 * Turns a mouse drag on the bar into OnMoving calls. The press records the grip point and captures
 * the mouse, each move while captured reports a new left edge, and the release ends the capture.
 */
#include "Splitter.h"

#include <windowsx.h>

namespace kelvra::ui {

void Splitter::Create(const Place& place) {
    static const wchar_t* windowClass =
        RegisterWindowClass(L"KelvraSplitter", &Splitter::WindowProc, IDC_SIZEWE,
                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    CreateChild(place, windowClass, "", WS_VISIBLE);
    SetWindowLongPtrW(Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CALLBACK Splitter::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Splitter*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
        switch (msg) {
        case WM_LBUTTONDOWN:
            self->grip_ = GET_X_LPARAM(lp);
            SetCapture(hwnd);
            return 0;
        case WM_MOUSEMOVE:
            if (GetCapture() == hwnd && self->OnMoving) {
                POINT p{GET_X_LPARAM(lp) - self->grip_, 0};
                MapWindowPoints(hwnd, GetParent(hwnd), &p, 1);
                // The edge is the pointer minus the grip, taken into the parent's coordinates and
                // turned back to design pixels; if Scale(96) is 144, 300 device pixels report 200.
                self->OnMoving(MulDiv(p.x, 96, Scale(96)));
            }
            return 0;
        case WM_LBUTTONUP:
            ReleaseCapture();
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace kelvra::ui
