#pragma once
// Where a main window goes: inside the monitor's work area, centred, and drawn at a smaller
// scale when its design at the screen's DPI would not fit (a 699 x 490 design at 144 DPI is
// larger than an 800 x 600 screen).
namespace kelvra {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct WindowFitRequest {
    ScreenRect workArea;
    // The client area in design pixels (at 96 DPI).
    int designWidth = 0, designHeight = 0;
    // What the frame (borders, caption) adds to the client area, in screen pixels.
    int frameWidth = 0, frameHeight = 0;
    // Pixels per inch wanted: the screen's.
    int dpi = 96;
};

struct WindowFit {
    // Pixels per inch to draw the window's contents at: the wanted one or less.
    int dpi = 96;
    ScreenRect window;
};

// Below this the contents would be unreadable; a window that does not fit even so is placed
// at the work area's top left corner, so that its caption can be reached to move it.
inline constexpr int kSmallestDpi = 48;

WindowFit FitWindow(const WindowFitRequest& request);

} // namespace kelvra
