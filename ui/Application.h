#pragma once
// The process-wide application object: message loop, title, hints, and the post-to-UI seam.
#include <functional>
#include <string>
#include <windows.h>

namespace kelvra::ui {

class Application {
  public:
    static Application& Instance();

    // Registers the common controls and the window classes; safe to call more than once.
    void Initialize();
    HINSTANCE ModuleHandle() const { return instance_; }

    void SetTitle(const std::string& title);
    const std::string& Title() const { return title_; }

    // Runs the message loop until Terminate (WM_QUIT); returns its exit code.
    int Run();
    // Handles the calling thread's pending messages once, then returns.
    void ProcessMessages();
    void Terminate(int exitCode = 0) { PostQuitMessage(exitCode); }

    // Runs the task on the UI thread (from any thread). Workers never touch windows themselves.
    void Post(std::function<void()> task);

    // Hint handling: the long part of the hint of the control under the mouse goes to OnHint.
    std::function<void(const std::string&)> OnHint;
    // Whether the long part of a hint shows whole where OnHint puts it; one that does not
    // shows whole in the control's tooltip instead of the short part.
    std::function<bool(const std::string&)> HintFits;
    // Both settings reach the tooltips that exist already, as well as later ones.
    void SetShowHint(bool show);
    bool ShowHint() const { return showHint_; }
    void SetHintHidePause(int ms);
    int HintHidePause() const { return hintHidePause_; }

    // The message-only window that runs posted tasks and timers.
    HWND MessageWindow() const { return msgWindow_; }

  private:
    Application() = default;
    void ApplyHintSettings();
    void Dispatch(MSG& msg);
    void TrackHint(const MSG& msg);
    static LRESULT CALLBACK MessageWindowProc(HWND, UINT, WPARAM, LPARAM);

    HINSTANCE instance_ = nullptr;
    HWND msgWindow_ = nullptr;
    std::string title_;
    bool showHint_ = true;
    int hintHidePause_ = 2500;
    HWND hintSource_ = nullptr;
};

// Long part of a "short|long" hint; the whole hint when it has no separator.
std::string LongHint(const std::string& hint);
std::string ShortHint(const std::string& hint);

} // namespace kelvra::ui
