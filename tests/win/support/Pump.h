#pragma once
// Pumps the UI thread's messages until a condition holds (or a generous limit passes), so
// that tests wait for what a window did instead of sleeping.
#include "ui/Application.h"

#include <functional>
#include <windows.h>

namespace kelvra::test {

inline bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 20000) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > limitMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        ui::Application::Instance().ProcessMessages();
    }
    return true;
}

} // namespace kelvra::test
