#pragma once
// The taskbar button's progress, where the system offers it; silently nothing elsewhere.
#include <cstdint>
#include <windows.h>

struct ITaskbarList3;

namespace kelvra::ui {

class TaskbarProgress {
  public:
    TaskbarProgress() = default;
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;
    ~TaskbarProgress();

    // Call on the UI thread.
    void Show(HWND window, std::uint64_t done, std::uint64_t total);
    void Clear(HWND window);

  private:
    bool Ready();
    ITaskbarList3* list_ = nullptr;
    bool tried_ = false;
};

} // namespace kelvra::ui
