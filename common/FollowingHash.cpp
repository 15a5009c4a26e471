#include "common/FollowingHash.h"

#include "common/Handle.h"
#include "common/Sha256.h"
#include "common/Unicode.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <vector>
#include <windows.h>

namespace kelvra {

FollowingHash::FollowingHash(std::string path) : path_(std::move(path)) {
    wake_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] { Follow(); });
}

FollowingHash::~FollowingHash() {
    if (thread_.joinable()) {
        writerDone_ = true;
        SetEvent(wake_);
        thread_.join();
    }
    CloseHandle(wake_);
}

void FollowingHash::Follow() {
    const std::wstring wide = Widen(path_);
    Handle file;
    // The writer may not have created the file yet.
    while (!file) {
        const bool last = writerDone_;
        file.reset(CreateFileW(wide.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file && last)
            return;
        if (!file)
            WaitForSingleObject(wake_, 20);
    }
    // This thread reads ahead while a second one hashes: the image writer outruns a single
    // thread that does both.
    constexpr size_t kSlots = 4;
    struct Slot {
        std::vector<char> data = std::vector<char>(4u << 20);
        DWORD size = 0;
    };
    std::array<Slot, kSlots> slots;
    std::mutex mutex;
    std::condition_variable changed;
    size_t filled = 0, taken = 0;
    bool readingDone = false;
    std::string hex;
    std::thread hasher([&] {
        Sha256 hash;
        for (;;) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return filled > taken || readingDone; });
            if (filled == taken)
                break;
            Slot& slot = slots[taken % kSlots];
            lock.unlock();
            hash.Update(slot.data.data(), slot.size);
            hashed_ += slot.size;
            lock.lock();
            ++taken;
            changed.notify_all();
        }
        hex = hash.HexFinal();
    });
    std::uint64_t read = 0;
    bool readFailed = false;
    for (;;) {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return filled - taken < kSlots; });
            slot = &slots[filled % kSlots];
        }
        // Checked before the read: a read after the writer's end finds everything.
        const bool last = writerDone_;
        DWORD n = 0;
        if (!ReadFile(file.get(), slot->data.data(), static_cast<DWORD>(slot->data.size()), &n,
                      nullptr)) {
            readFailed = true;
            break;
        }
        if (n > 0) {
            slot->size = n;
            read += n;
            std::lock_guard lock(mutex);
            ++filled;
            changed.notify_all();
            continue;
        }
        if (last)
            break;
        WaitForSingleObject(wake_, 20);
    }
    {
        std::lock_guard lock(mutex);
        readingDone = true;
        changed.notify_all();
    }
    hasher.join();
    // The image writer goes front to back; a file that is not as long as what was read has
    // been cut or rewritten behind the reader.
    LARGE_INTEGER size{};
    if (readFailed || !GetFileSizeEx(file.get(), &size) ||
        static_cast<std::uint64_t>(size.QuadPart) != read)
        return;
    digest_ = hex;
}
std::optional<std::string> FollowingHash::Finish() {
    writerDone_ = true;
    SetEvent(wake_);
    if (thread_.joinable())
        thread_.join();
    return digest_;
}

} // namespace kelvra
