#include "common/FollowingHash.h"

#include "common/Handle.h"
#include "common/Sha256.h"
#include "common/Unicode.h"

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
    Sha256 hash;
    std::vector<char> buffer(4u << 20);
    for (;;) {
        // Checked before the read: a read after the writer's end finds everything.
        const bool last = writerDone_;
        DWORD n = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr))
            return;
        if (n > 0) {
            hash.Update(buffer.data(), n);
            hashed_ += n;
            continue;
        }
        if (last)
            break;
        WaitForSingleObject(wake_, 20);
    }
    // The image writer goes front to back; a file that is not as long as what was read has
    // been cut or rewritten behind the reader.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || static_cast<std::uint64_t>(size.QuadPart) != hashed_)
        return;
    digest_ = hash.HexFinal();
}

std::optional<std::string> FollowingHash::Finish() {
    writerDone_ = true;
    SetEvent(wake_);
    if (thread_.joinable())
        thread_.join();
    return digest_;
}

} // namespace kelvra
