#pragma once
// The SHA-256 of a file that another process is writing, taken as the bytes arrive: the proof
// of a new image then costs no second read after the writer has ended.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace kelvra {

class FollowingHash {
  public:
    explicit FollowingHash(std::string path);
    FollowingHash(const FollowingHash&) = delete;
    FollowingHash& operator=(const FollowingHash&) = delete;
    ~FollowingHash();

    // Call once the writer has ended: reads what is left and ends the hash. Nothing when the
    // file could not be followed to its end (it went away, shrank, or could not be read); the
    // caller then reads the file once more.
    std::optional<std::string> Finish();
    // The bytes hashed so far (any thread).
    std::uint64_t Hashed() const { return hashed_; }

  private:
    void Follow();
    std::string path_;
    std::atomic<bool> writerDone_{false};
    std::atomic<std::uint64_t> hashed_{0};
    std::optional<std::string> digest_;
    void* wake_ = nullptr; // an event: the writer has ended
    std::thread thread_;
};

} // namespace kelvra
