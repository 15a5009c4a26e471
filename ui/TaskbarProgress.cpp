/*
 * Shows a window's progress on its taskbar button through the shell's taskbar list, which is
 * created on first need and released with the object.
 */
#include "TaskbarProgress.h"

#include <shobjidl.h>

namespace kelvra::ui {

TaskbarProgress::~TaskbarProgress() {
    if (list_)
        list_->Release();
}

bool TaskbarProgress::Ready() {
    // Tried only once; after a failure, every later Show returns without effect.
    if (!tried_) {
        tried_ = true;
        // The shell's dialogs have set up COM on this thread already; a second call is cheap.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        void* list = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_ITaskbarList3, &list))) {
            list_ = static_cast<ITaskbarList3*>(list);
            if (FAILED(list_->HrInit())) {
                list_->Release();
                list_ = nullptr;
            }
        }
    }
    return list_ != nullptr;
}

void TaskbarProgress::Show(HWND window, std::uint64_t done, std::uint64_t total) {
    if (!window || !Ready())
        return;
    if (total == 0) {
        // A total of 0 shows an endless marquee, and a done value past the total shows as full.
        list_->SetProgressState(window, TBPF_INDETERMINATE);
        return;
    }
    list_->SetProgressState(window, TBPF_NORMAL);
    list_->SetProgressValue(window, done < total ? done : total, total);
}

void TaskbarProgress::Clear(HWND window) {
    // Clear never creates the list, so before any Show it does nothing.
    if (window && list_)
        list_->SetProgressState(window, TBPF_NOPROGRESS);
}

} // namespace kelvra::ui
