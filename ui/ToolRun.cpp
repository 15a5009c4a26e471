#include "ToolRun.h"

#include "Label.h"
#include "ProgressBar.h"
#include "Timer.h"
#include "WorkerThread.h"

#include <exception>

namespace kelvra::ui {

namespace {
// The bar's scale: tenths of a percent move it smoothly on any width.
constexpr int kBarScale = 1000;
} // namespace

void ToolRun::Attach(WorkerThread& worker, Timer& timer, ProgressBar* bar, Label* text,
                     std::function<HWND()> owner) {
    worker_ = &worker;
    timer_ = &timer;
    bar_ = bar;
    text_ = text;
    owner_ = std::move(owner);
    worker.OnExecute = [this] {
        if (OnTools)
            OnTools();
    };
    worker.OnFinish = [this] { Finished(); };
    timer.OnTimer = [this] { Look(); };
    // Twice a second at least, and a steady figure from the moving average.
    timer.SetInterval(250);
}

double ToolRun::Now() const {
    if (Clock)
        return Clock();
    LARGE_INTEGER count{}, frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool ToolRun::Start() {
    if (running_ || !worker_ || worker_->Running())
        return false;
    running_ = true;
    lookFailed_ = false;
    shownVerifying_ = false;
    closeRequested_ = false;
    verifying_ = false;
    verification_.done = 0;
    verification_.total = 0;
    meter_.Reset();
    line_.clear();
    if (bar_) {
        bar_->SetMax(kBarScale);
        bar_->SetPosition(0);
    }
    if (text_)
        text_->SetText("");
    timer_->SetEnabled(true);
    if (!worker_->Start()) {
        timer_->SetEnabled(false);
        running_ = false;
        return false;
    }
    return true;
}

void ToolRun::RequestClose() {
    closeRequested_ = true;
    if (timer_)
        timer_->SetEnabled(false);
}

void ToolRun::BeginVerifying(std::uint64_t wholeSize) {
    verification_.done = 0;
    verification_.total = 0;
    wholeSize_ = wholeSize;
    verifiedFiles_ = 0;
    verifying_ = true;
}

void ToolRun::Look() {
    // A look that fails says so in a message box, during which the timer fires again.
    if (inLook_)
        return;
    inLook_ = true;
    if (OnLook && !lookFailed_) {
        try {
            OnLook();
        } catch (const std::exception&) {
            lookFailed_ = true;
        }
    }
    ShowProgress();
    inLook_ = false;
}

void ToolRun::ShowProgress() {
    RunMeasure m;
    const bool verifying = verifying_;
    if (verifying) {
        if (!shownVerifying_) {
            // The check reads at its own speed: the figures start again.
            meter_.Reset();
            shownVerifying_ = true;
        }
        if (wholeSize_ > 0)
            m = {verifiedFiles_ + verification_.done, wholeSize_.load()};
        else
            m = {verification_.done.load(), verification_.total.load()};
    } else if (OnMeasure) {
        try {
            m = OnMeasure();
        } catch (const std::exception&) {
            m = {};
        }
    }
    meter_.SetTotal(m.total);
    meter_.Sample(Now(), m.done);
    const ProgressReading reading = meter_.Reading();
    line_ = ProgressText(reading);
    if (verifying)
        line_ = line_.empty() ? "Verifying\xE2\x80\xA6" : "Verifying\xE2\x80\xA6 " + line_;
    if (bar_ && m.total > 0) {
        const std::uint64_t done = m.done < m.total ? m.done : m.total;
        bar_->SetPosition(static_cast<int>(done * kBarScale / m.total));
    }
    if (text_)
        text_->SetText(line_);
    taskbar_.Show(owner_ ? owner_() : nullptr, m.done, m.total);
}

void ToolRun::Finished() {
    timer_->SetEnabled(false);
    verifying_ = false;
    if (bar_)
        bar_->SetPosition(0);
    if (text_)
        text_->SetText("");
    taskbar_.Clear(owner_ ? owner_() : nullptr);
    line_.clear();
    // The run counts as active until its verdict is out: a press queued meanwhile starts none.
    if (closeRequested_) {
        if (OnDiscard)
            OnDiscard();
    } else if (OnVerdict) {
        OnVerdict();
    }
    running_ = false;
}

} // namespace kelvra::ui
