/*
 * Checks FitWindow, which chooses a DPI no higher than the given one. At that DPI the design size,
 * scaled by dpi/96 and rounded, plus the frame must fit the work area. The window is then centred
 * in the work area. When even kSmallestDpi does not fit, the window is pinned to the work area's
 * top-left corner.
 */
#include "common/WindowFit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kelvra {
namespace {

// True when inner lies wholly within outer, shared edges included.
bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The wizard's design (699 x 490) and the patch window's, with frames as Wine draws them.
TEST(WindowFit, FitsTheWorkAreaAndShrinksOnlyWhenItMust) {
    struct Case {
        const char* what;
        ScreenRect work;
        int designW, designH, frameW, frameH, dpi;
        int expectedDpi;
    };
    const Case cases[] = {
        {"1280x1024 at 96 DPI: design size", {0, 0, 1280, 1024}, 699, 490, 8, 30, 96, 96},
        {"1280x1024 at 144 DPI: still fits", {0, 0, 1280, 1024}, 699, 490, 12, 40, 144, 144},
        // 699 * 144 / 96 = 1049 pixels: wider than the screen.
        {"800x600 at 144 DPI: scaled down", {0, 0, 800, 600}, 699, 490, 12, 40, 144, 108},
        {"800x600 at 96 DPI: fits as designed", {0, 0, 800, 600}, 699, 490, 8, 30, 96, 96},
        {"a task bar takes height", {0, 0, 800, 500}, 699, 490, 8, 30, 96, 92},
        {"a work area off the origin", {1280, 40, 2080, 640}, 400, 300, 12, 40, 144, 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFit fit = FitWindow({c.work, c.designW, c.designH, c.frameW, c.frameH, c.dpi});
        EXPECT_EQ(fit.dpi, c.expectedDpi);
        EXPECT_TRUE(Inside(fit.window, c.work));
        // Scaling rounds to nearest. At 108 DPI, 699 becomes (75492 + 48) / 96 = 786, and with the
        // 12-pixel frame that is 798, inside 800. At 109 DPI it would be 794 + 12 = 806, which
        // does not fit.
        EXPECT_EQ(fit.window.Width(), (c.designW * fit.dpi + 48) / 96 + c.frameW);
        EXPECT_EQ(fit.window.Height(), (c.designH * fit.dpi + 48) / 96 + c.frameH);
        // Centred, to within the pixel that an odd remainder leaves.
        EXPECT_LE(std::abs((fit.window.left - c.work.left) - (c.work.right - fit.window.right)), 1);
        EXPECT_LE(std::abs((fit.window.top - c.work.top) - (c.work.bottom - fit.window.bottom)), 1);
    }
}

// Scaling the same design one DPI higher than was chosen, in a huge work area, must overflow the
// real work area in width or height. This proves the chosen DPI is the largest that fits.
TEST(WindowFit, ShrunkWindowUsesTheWholeTightSide) {
    // At the chosen dpi one more would no longer fit.
    const ScreenRect work{0, 0, 800, 600};
    const WindowFit fit = FitWindow({work, 699, 490, 12, 40, 144});
    const WindowFit bigger = FitWindow({{0, 0, 8000, 6000}, 699, 490, 12, 40, fit.dpi + 1});
    EXPECT_TRUE(bigger.window.Width() > work.Width() || bigger.window.Height() > work.Height());
}

// A 200 by 150 work area cannot hold the design even at kSmallestDpi. The left and top edges stay
// on the work area's corner so the caption remains on screen.
TEST(WindowFit, TooSmallAWorkAreaKeepsTheCaptionReachable) {
    const ScreenRect work{100, 50, 300, 200};
    const WindowFit fit = FitWindow({work, 699, 490, 12, 40, 144});
    EXPECT_EQ(fit.dpi, kSmallestDpi);
    EXPECT_EQ(fit.window.left, work.left);
    EXPECT_EQ(fit.window.top, work.top);
}

} // namespace
} // namespace kelvra
