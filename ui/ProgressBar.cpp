/*
 * Wraps the system progress bar control, with one message per method; the range always starts at
 * 0, and its top is 100 until SetMax changes it.
 */
#include "ProgressBar.h"

#include <commctrl.h>

namespace kelvra::ui {

void ProgressBar::Create(const Place& place) {
    CreateChild(place, PROGRESS_CLASSW, "", WS_VISIBLE);
    SendMessageW(Handle(), PBM_SETRANGE32, 0, 100);
}

void ProgressBar::SetPosition(int position) {
    SendMessageW(Handle(), PBM_SETPOS, position, 0);
}

void ProgressBar::SetMax(int max) {
    SendMessageW(Handle(), PBM_SETRANGE32, 0, max);
}

int ProgressBar::Max() const {
    // FALSE as wParam asks for the high limit of the range, the value that SetMax set.
    return static_cast<int>(SendMessageW(Handle(), PBM_GETRANGE, FALSE, 0));
}

int ProgressBar::Position() const {
    return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0));
}

} // namespace kelvra::ui
