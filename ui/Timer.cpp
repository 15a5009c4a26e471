/*
 * Each Timer's address serves as its Win32 timer id on the application's message window, so Fire
 * can map a WM_TIMER back to its object. The live set lets Fire ignore ids of timers that have
 * since been disabled or destroyed.
 */
#include "Timer.h"

#include "Application.h"

#include <unordered_set>

namespace kelvra::ui {

namespace {
// Live timers; a WM_TIMER already queued for a timer that is gone is dropped.
std::unordered_set<Timer*>& LiveTimers() {
    static std::unordered_set<Timer*> set;
    return set;
}
} // namespace

// Disabling takes the address out of the live set before the object's memory can be reused.
Timer::~Timer() { SetEnabled(false); }

void Timer::SetInterval(unsigned ms) {
    interval_ = ms;
    if (enabled_)
        SetTimer(Application::Instance().MessageWindow(), reinterpret_cast<UINT_PTR>(this),
                 interval_, nullptr);
}

void Timer::SetEnabled(bool enabled) {
    HWND window = Application::Instance().MessageWindow();
    if (enabled) {
        SetTimer(window, reinterpret_cast<UINT_PTR>(this), interval_, nullptr);
        LiveTimers().insert(this);
    } else if (enabled_) {
        KillTimer(window, reinterpret_cast<UINT_PTR>(this));
        LiveTimers().erase(this);
    }
    enabled_ = enabled;
}

void Timer::Fire(WPARAM id) {
    auto* timer = reinterpret_cast<Timer*>(id);
    if (LiveTimers().count(timer) && timer->enabled_ && timer->OnTimer)
        timer->OnTimer();
}

} // namespace kelvra::ui
