#pragma once
// A timer whose handler runs on the UI thread.
#include <functional>
#include <windows.h>

namespace kelvra::ui {

class Timer {
  public:
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    std::function<void()> OnTimer;
    void SetInterval(unsigned ms);
    // Call on the UI thread; a worker posts the change through Application::Post.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    static void Fire(WPARAM id);

  private:
    unsigned interval_ = 1000;
    bool enabled_ = false;
};

} // namespace kelvra::ui
