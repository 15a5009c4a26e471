/*
 * Keeps a time-ordered run of (seconds, bytes) samples trimmed to a moving window. Reading derives
 * the share done, the speed and the time left from the window's first and last points, and
 * ProgressText turns a reading into one line. Reset, or any sample that goes back, empties the
 * window.
 */
#include "common/ProgressMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvra {

void ProgressMeter::Reset(std::uint64_t total) {
    total_ = total;
    points_.clear();
}

void ProgressMeter::Sample(double seconds, std::uint64_t done) {
    // Dropping the old points on any step back keeps both done and seconds non-decreasing through
    // the deque, so the subtraction in Reading cannot wrap.
    if (!points_.empty() && (done < points_.back().done || seconds < points_.back().seconds))
        points_.clear();
    // With a 5 s window and points at 0, 2, 4 and 6, a sample at 8 drops only the point at 0,
    // because the next point (2) is still at or before 3; the speed then spans 2 to 8.
    points_.push_back({seconds, done});
    // Keep one point at or before the window's start, so the window is always full length.
    while (points_.size() > 2 && points_[1].seconds <= seconds - window_)
        points_.pop_front();
}

ProgressReading ProgressMeter::Reading() const {
    ProgressReading r;
    r.total = total_;
    if (points_.empty())
        return r;
    r.done = points_.back().done;
    if (total_ > 0) {
        const double share = static_cast<double>(std::min(r.done, total_)) / total_;
        // Clamping done to the total caps the figure at 100, and the floor reaches 100 only once
        // every byte is done: 999 of 1000 gives 99.
        r.percent = static_cast<int>(std::floor(share * 100.0));
    }
    const Point& first = points_.front();
    const Point& last = points_.back();
    const double span = last.seconds - first.seconds;
    // Below a tenth of a second the clock's steps dominate the figure.
    if (span >= 0.1) {
        r.bytesPerSecond = static_cast<double>(last.done - first.done) / span;
        if (total_ > 0 && *r.bytesPerSecond > 0.0) {
            const std::uint64_t left = total_ > r.done ? total_ - r.done : 0;
            r.secondsLeft = static_cast<double>(left) / *r.bytesPerSecond;
        }
    }
    return r;
}

std::string ProgressText(const ProgressReading& reading) {
    std::string text;
    auto add = [&text](const std::string& part) {
        if (!text.empty())
            text += " \xC2\xB7 ";
        text += part;
    };
    char buffer[64];
    if (reading.percent) {
        std::snprintf(buffer, sizeof buffer, "%d %%", *reading.percent);
        add(buffer);
    }
    if (reading.bytesPerSecond) {
        std::snprintf(buffer, sizeof buffer, "%.1f MB/s", *reading.bytesPerSecond / 1e6);
        add(buffer);
    }
    if (reading.secondsLeft) {
        // 3725 s gives "1:02:05 left" and 95 s gives "1:35 left".
        const long long s = std::llround(*reading.secondsLeft);
        if (s >= 3600)
            std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld left", s / 3600,
                          (s / 60) % 60, s % 60);
        else
            std::snprintf(buffer, sizeof buffer, "%lld:%02lld left", s / 60, s % 60);
        add(buffer);
    }
    return text;
}

} // namespace kelvra
