#include "ProgressBar.h"

#include <commctrl.h>

namespace kelvra::ui {

void ProgressBar::Create(const Place& place) {
    CreateChild(place, PROGRESS_CLASSW, "", WS_VISIBLE);
    SendMessageW(Handle(), PBM_SETRANGE32, 0, 100);
}

void ProgressBar::SetPosition(int percent) {
    SendMessageW(Handle(), PBM_SETPOS, percent, 0);
}

int ProgressBar::Position() const {
    return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0));
}

} // namespace kelvra::ui
