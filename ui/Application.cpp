/*
 * Runs the UI thread's message loop and sends every message through Dispatch. Dispatch first feeds
 * the message to hint tracking, then lets the message's top-level window handle keyboard
 * navigation, and only then translates and dispatches it. Initialize creates a hidden message-only
 * window. That window runs tasks handed over by Post as heap-allocated std::function objects in
 * lParam, and it passes WM_TIMER on to Timer::Fire. Initialize must run before Post or any timer,
 * since both use that window.
 */
#include "Application.h"

#include "Control.h"
#include "Messages.h"
#include "Timer.h"
#include "common/Unicode.h"

#include <commctrl.h>
#include <windowsx.h>
#include <memory>

namespace kelvra::ui {

// Function-local static, built on the first call; the private constructor leaves this as the only
// instance.
Application& Application::Instance() {
    static Application app;
    return app;
}

void Application::Initialize() {
    // msgWindow_ doubles as the "already done" flag, so a failed window creation is retried on the
    // next call.
    if (msgWindow_)
        return;
    instance_ = GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES |
                                             ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                             ICC_LINK_CLASS};
    InitCommonControlsEx(&icc);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Application::MessageWindowProc;
    wc.hInstance = instance_;
    wc.lpszClassName = L"KelvraMessageWindow";
    RegisterClassExW(&wc);
    msgWindow_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 instance_, nullptr);
}

void Application::SetTitle(const std::string& title) { title_ = title; }

void Application::SetShowHint(bool show) {
    showHint_ = show;
    ApplyHintSettings();
}

void Application::SetHintHidePause(int ms) {
    hintHidePause_ = ms;
    ApplyHintSettings();
}

// The enumeration callback captures nothing, so it converts to a plain function pointer; the
// object reaches it through the LPARAM.
void Application::ApplyHintSettings() {
    // The containers' tooltips are top-level windows of this thread.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lp) -> BOOL {
            wchar_t name[64];
            if (GetClassNameW(hwnd, name, 64) && lstrcmpiW(name, TOOLTIPS_CLASSW) == 0) {
                auto* app = reinterpret_cast<Application*>(lp);
                // TTDT_AUTOPOP sets how long a shown tooltip stays up, and TTM_ACTIVATE with false
                // stops the tooltip from showing at all.
                SendMessageW(hwnd, TTM_SETDELAYTIME, TTDT_AUTOPOP, app->hintHidePause_);
                SendMessageW(hwnd, TTM_ACTIVATE, app->showHint_, 0);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
}

void Application::Post(std::function<void()> task) {
    // Ownership goes with the message and MessageWindowProc frees it. If posting fails, the task
    // is freed here and never runs.
    auto* heap = new std::function<void()>(std::move(task));
    if (!PostMessageW(msgWindow_, kMsgRunTask, 0, reinterpret_cast<LPARAM>(heap)))
        delete heap;
}

void Application::TrackHint(const MSG& msg) {
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE)
        return;
    HWND source = msg.hwnd;
    if (msg.message == WM_MOUSEMOVE) {
        // A greyed control gets no mouse messages, its parent does; its hint (why it is
        // greyed) is the one the user points at.
        POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        HWND child = ChildWindowFromPointEx(msg.hwnd, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (child && child != msg.hwnd && !IsWindowEnabled(child))
            source = child;
    }
    // Only a change of the pointed-at window does any work; further moves over the same control
    // return here.
    if (source == hintSource_)
        return;
    Control* oldControl = Control::FromHandle(hintSource_);
    Control* control = Control::FromHandle(source);
    // Updated before the showHint_ check, so with hints off the next comparison is still against
    // the current window.
    hintSource_ = source;
    std::string oldHint = oldControl ? oldControl->Hint() : std::string();
    std::string hint = control ? control->Hint() : std::string();
    // Two neighbouring controls with the same hint text give no new OnHint call when the mouse
    // moves between them.
    if (hint == oldHint || !showHint_)
        return;
    if (OnHint)
        OnHint(hint);
    // For "Save|Saves the image to disk", if HintFits rejects "Saves the image to disk", the
    // tooltip shows that long text instead of "Save".
    if (control && !hint.empty() && HintFits && !HintFits(LongHint(hint)))
        control->SetTooltipText(LongHint(hint));
}

void Application::Dispatch(MSG& msg) {
    TrackHint(msg);
    // Keyboard navigation and accelerators of the top-level window the message belongs to.
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    // When IsDialogMessageW handles the message (Tab, Enter and the like), it must not be
    // translated and dispatched again.
    if (top && IsDialogMessageW(top, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int Application::Run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        Dispatch(msg);
    // GetMessageW returns 0 on WM_QUIT, whose wParam carries the code given to PostQuitMessage; -1
    // on error also ends the loop.
    return static_cast<int>(msg.wParam);
}

void Application::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The WM_QUIT that was taken off the queue is posted again, so an enclosing Run loop still
        // sees it and ends.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

LRESULT CALLBACK Application::MessageWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kMsgRunTask) {
        // The unique_ptr frees the task even if running it throws.
        std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lp));
        (*task)();
        return 0;
    }
    if (msg == WM_TIMER) {
        Timer::Fire(wp);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

std::string LongHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

// Splits at the first bar only: "a|b|c" gives "a" here and "b|c" from LongHint.
std::string ShortHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

} // namespace kelvra::ui
