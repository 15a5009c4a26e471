#include "WindowFit.h"

#include <algorithm>

namespace kelvra {

namespace {
// The client size of a design at dpi, as the controls scale it (rounded like MulDiv).
int Scaled(int design, int dpi) { return (design * dpi + 48) / 96; }

// The largest dpi at which design plus frame still fits into room.
int DpiThatFits(int room, int frame, int design) {
    if (design <= 0)
        return 1 << 20;
    int dpi = (room - frame) * 96 / design;
    while (dpi > 0 && Scaled(design, dpi) + frame > room)
        --dpi;
    return dpi;
}
} // namespace

WindowFit FitWindow(const WindowFitRequest& r) {
    const ScreenRect& work = r.workArea;
    int dpi = std::min({r.dpi, DpiThatFits(work.Width(), r.frameWidth, r.designWidth),
                        DpiThatFits(work.Height(), r.frameHeight, r.designHeight)});
    dpi = std::max(dpi, std::min(r.dpi, kSmallestDpi));
    const int width = Scaled(r.designWidth, dpi) + r.frameWidth;
    const int height = Scaled(r.designHeight, dpi) + r.frameHeight;
    // Centred; where that would cut off the top or left, the top left edge wins.
    const int left = std::max(work.left, work.left + (work.Width() - width) / 2);
    const int top = std::max(work.top, work.top + (work.Height() - height) / 2);
    return {dpi, {left, top, left + width, top + height}};
}

} // namespace kelvra
