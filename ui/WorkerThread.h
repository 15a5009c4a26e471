#pragma once
// A worker: its body runs on a new thread, its finish handler on the UI thread once the
// thread has ended. A start while a run is active is refused without a message.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace kelvra::ui {

class WorkerThread {
  public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread();

    std::function<void()> OnExecute; // on the worker thread: never touch a window here
    std::function<void()> OnFinish;  // on the UI thread
    // Caption of the message box that reports an error raised by the body.
    std::string ErrorCaption;

    // Call on the UI thread. False when a run is still active.
    bool Start();
    bool Running() const { return running_; }

  private:
    void Finished(std::string error);
    std::thread thread_;
    std::atomic<bool> running_{false};
};

} // namespace kelvra::ui
