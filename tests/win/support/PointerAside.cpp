// The forms under test show the hint of the control under the mouse in their status bar, and a
// window appearing or closing under the pointer makes Wine send a mouse move: with the pointer
// in the screen's corner, away from every window, no hint replaces a status text a test reads.
#include <windows.h>

namespace {
const bool kPointerAside =
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1) != FALSE;
}
