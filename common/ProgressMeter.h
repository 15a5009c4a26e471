#pragma once
// How far a long run is: the share done, a steady speed and the time left, from samples of
// (time, bytes done) taken whenever the page looks.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace kelvra {

struct ProgressReading {
    std::uint64_t done = 0;
    std::uint64_t total = 0;               // 0: not known
    std::optional<int> percent;            // 0..100, only with a total
    std::optional<double> bytesPerSecond;  // once the window holds a measurable interval
    std::optional<double> secondsLeft;     // with a total and a speed above zero
};

class ProgressMeter {
  public:
    // The speed is taken over the last `windowSeconds` of samples: a moving average that a
    // single slow or fast look does not shake.
    explicit ProgressMeter(double windowSeconds = 5.0) : window_(windowSeconds) {}

    void SetTotal(std::uint64_t total) { total_ = total; }
    // Starts again from nothing (a new run, or the verification after the write).
    void Reset(std::uint64_t total = 0);
    // A look at `seconds` (any monotonic clock) found `done` bytes. A count that goes back
    // (a file written anew) starts the window again.
    void Sample(double seconds, std::uint64_t done);
    ProgressReading Reading() const;

  private:
    struct Point {
        double seconds;
        std::uint64_t done;
    };
    double window_;
    std::uint64_t total_ = 0;
    std::deque<Point> points_;
};

// "42 % · 12.3 MB/s · 0:35 left"; parts that are not known yet are left out.
std::string ProgressText(const ProgressReading& reading);

} // namespace kelvra
