/*
 * Runs OnExecute on a std::thread, then posts the end back to the UI thread, where Finished joins
 * the thread, reports any exception and runs OnFinish. running_ refuses a second start until that
 * posted call has cleared it.
 */
#include "WorkerThread.h"

#include "Application.h"
#include "Prompt.h"

#include <exception>

namespace kelvra::ui {

WorkerThread::~WorkerThread() {
    if (thread_.joinable())
        thread_.join();
}

bool WorkerThread::Start() {
    if (running_)
        return false;
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    thread_ = std::thread([this] {
        std::string error;
        try {
            if (OnExecute)
                OnExecute();
        } catch (const std::exception& e) {
            error = e.what();
            // An empty what() would skip the message box in Finished, so it is replaced.
            if (error.empty())
                error = "Unknown error";
        } catch (...) {
            error = "Unknown error";
        }
        Application::Instance().Post([this, error] { Finished(error); });
    });
    return true;
}

void WorkerThread::Finished(std::string error) {
    // The body has returned; joining waits only for the thread's own exit.
    if (thread_.joinable())
        thread_.join();
    // Cleared before the error box and OnFinish, so OnFinish may start a new run.
    running_ = false;
    if (!error.empty())
        ShowMessage(nullptr, error, ErrorCaption.empty() ? Application::Instance().Title()
                                                         : ErrorCaption,
                    MB_OK | MB_ICONERROR);
    if (OnFinish)
        OnFinish();
}

} // namespace kelvra::ui
