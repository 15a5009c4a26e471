#include "common/FileDigest.h"

#include "common/Handle.h"
#include "common/Md5.h"
#include "common/Sha256.h"
#include "common/SystemError.h"
#include "common/Unicode.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace kelvra {

namespace {

// Large reads keep the system's read-ahead busy and make the per-call cost vanish.
constexpr std::size_t kChunk = 4u << 20;
constexpr std::size_t kSlots = 3;

struct OpenedFile {
    Handle handle;
    std::string error;
};

OpenedFile OpenForReading(const std::string& path) {
    // Others may hold the file open: the tool that wrote it, or the user's viewer. A run that
    // is closed may remove its temporary result while a held-up read still has it open.
    HANDLE h = CreateFileW(Widen(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {Handle(), "Cannot open " + path + ": " + SystemMessage(GetLastError())};
    return {Handle(h), {}};
}

std::optional<std::uint64_t> SizeOfOpened(HANDLE file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::string ReadError(const std::string& path, DWORD code) {
    return "Cannot read " + path + ": " + SystemMessage(code);
}

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Reads a file on a thread of its own, a few chunks ahead of the caller, so that the disk and
// the hashing or comparing work at the same time. Every chunk but the last is full.
class ReadAhead {
  public:
    struct Chunk {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0; // 0 without error: the end of the file or of the limit
        DWORD error = 0;
    };

    // Takes the file over: the reader closes it when it ends.
    ReadAhead(Handle file, std::uint64_t limit) : state_(std::make_shared<State>()) {
        state_->file = std::move(file);
        state_->left = limit;
        for (Slot& slot : state_->slots)
            slot.data = std::make_unique<std::uint8_t[]>(kChunk);
        std::thread([state = state_] { Run(*state); }).detach();
    }
    // Waits for the reader to end and close the file, so that the caller may delete it. A
    // read that the device holds up (a scratched disc retrying a sector) is not waited for
    // beyond a moment: the reader then ends on its own when the read returns.
    ~ReadAhead() {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->stop = true;
        state_->changed.notify_all();
        state_->changed.wait_for(lock, std::chrono::seconds(1), [this] { return state_->ended; });
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next chunk, the one returned before going back to the reader; nothing once the
    // cancel flag is set, even while a read is held up. Not called again after the end or an
    // error.
    std::optional<Chunk> Next(const std::atomic<bool>* cancel) {
        State& s = *state_;
        std::unique_lock<std::mutex> lock(s.mutex);
        if (s.holding) {
            ++s.released;
            s.holding = false;
            s.changed.notify_all();
        }
        while (s.filled == s.released) {
            if (Cancelled(cancel))
                return std::nullopt;
            s.changed.wait_for(lock, std::chrono::milliseconds(100));
        }
        s.holding = true;
        const Slot& slot = s.slots[s.released % kSlots];
        return Chunk{slot.data.get(), slot.size, slot.error};
    }

  private:
    struct Slot {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
        DWORD error = 0;
    };
    // Shared with the reader, which may outlive the caller's object.
    struct State {
        Handle file;
        std::uint64_t left = 0;
        Slot slots[kSlots];
        std::mutex mutex;
        std::condition_variable changed;
        std::uint64_t filled = 0, released = 0;
        bool holding = false;
        bool stop = false;
        bool ended = false; // the reader has closed the file and takes no more locks
    };

    static void Run(State& s) {
        Fill(s);
        s.file.reset();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ended = true;
        s.changed.notify_all();
    }

    static void Fill(State& s) {
        for (;;) {
            Slot* slot;
            {
                std::unique_lock<std::mutex> lock(s.mutex);
                s.changed.wait(lock, [&s] { return s.stop || s.filled - s.released < kSlots; });
                if (s.stop)
                    return;
                slot = &s.slots[s.filled % kSlots];
            }
            std::size_t size = 0;
            DWORD error = 0;
            while (size < kChunk && s.left > 0) {
                const DWORD want =
                    static_cast<DWORD>(std::min<std::uint64_t>(kChunk - size, s.left));
                DWORD got = 0;
                if (!ReadFile(s.file.get(), slot->data.get() + size, want, &got, nullptr)) {
                    error = GetLastError();
                    // A pipe ends this way when its writer is done.
                    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
                        error = 0;
                    break;
                }
                if (got == 0)
                    break;
                size += got;
                s.left -= got;
            }
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                slot->size = size;
                slot->error = error;
                ++s.filled;
            }
            s.changed.notify_all();
            if (error != 0 || size == 0)
                return;
        }
    }

    std::shared_ptr<State> state_;
};

void StartProgress(FileProgress* progress, std::uint64_t total) {
    if (!progress)
        return;
    progress->done.store(0, std::memory_order_relaxed);
    progress->total.store(total, std::memory_order_relaxed);
}

void Advance(FileProgress* progress, std::uint64_t done) {
    if (progress)
        progress->done.store(done, std::memory_order_relaxed);
}

CompareResult Compared(CompareOutcome outcome, std::uint64_t offset = 0) {
    return {outcome, offset, {}};
}
CompareResult CompareFailed(std::string error) {
    return {CompareOutcome::Failed, 0, std::move(error)};
}

CompareResult CompareOpened(Handle a, const std::string& pathA, Handle b, const std::string& pathB,
                            std::uint64_t length, FileProgress* progress,
                            const std::atomic<bool>* cancel) {
    StartProgress(progress, length);
    if (Cancelled(cancel))
        return Compared(CompareOutcome::Cancelled);
    ReadAhead readA(std::move(a), length), readB(std::move(b), length);
    std::uint64_t offset = 0;
    for (;;) {
        const std::optional<ReadAhead::Chunk> nextA = readA.Next(cancel);
        const std::optional<ReadAhead::Chunk> nextB =
            nextA ? readB.Next(cancel) : std::optional<ReadAhead::Chunk>();
        // Nothing that arrives after a cancel counts.
        if (!nextB || Cancelled(cancel))
            return Compared(CompareOutcome::Cancelled);
        const ReadAhead::Chunk& chunkA = *nextA;
        const ReadAhead::Chunk& chunkB = *nextB;
        if (chunkA.error)
            return CompareFailed(ReadError(pathA, chunkA.error));
        if (chunkB.error)
            return CompareFailed(ReadError(pathB, chunkB.error));
        const std::size_t common = std::min(chunkA.size, chunkB.size);
        if (std::memcmp(chunkA.data, chunkB.data, common) != 0) {
            const auto at = std::mismatch(chunkA.data, chunkA.data + common, chunkB.data);
            return Compared(CompareOutcome::Different, offset + (at.first - chunkA.data));
        }
        // Chunks are full until a file ends: a shorter chunk is the end of its file.
        if (chunkA.size != chunkB.size)
            return Compared(CompareOutcome::Different, offset + common);
        if (common == 0)
            return offset < length ? Compared(CompareOutcome::Different, offset)
                                   : Compared(CompareOutcome::Equal);
        offset += common;
        Advance(progress, offset);
    }
}

} // namespace

FileDigestResult DigestFile(const std::string& path, bool withMd5, FileProgress* progress,
                            const std::atomic<bool>* cancel) {
    FileDigestResult result;
    OpenedFile file = OpenForReading(path);
    if (!file.handle) {
        result.error = file.error;
        return result;
    }
    StartProgress(progress, SizeOfOpened(file.handle.get()).value_or(0));
    if (Cancelled(cancel)) {
        result.outcome = ReadOutcome::Cancelled;
        return result;
    }
    Sha256 sha256;
    std::optional<Md5> md5;
    if (withMd5)
        md5.emplace();
    ReadAhead reader(std::move(file.handle), std::numeric_limits<std::uint64_t>::max());
    for (;;) {
        const std::optional<ReadAhead::Chunk> next = reader.Next(cancel);
        // Nothing that arrives after a cancel counts.
        if (!next || Cancelled(cancel)) {
            result.outcome = ReadOutcome::Cancelled;
            return result;
        }
        const ReadAhead::Chunk& chunk = *next;
        if (chunk.error) {
            result.error = ReadError(path, chunk.error);
            return result;
        }
        if (chunk.size == 0)
            break;
        sha256.Update(chunk.data, chunk.size);
        if (md5)
            md5->Update(chunk.data, chunk.size);
        result.size += chunk.size;
        Advance(progress, result.size);
    }
    result.sha256 = sha256.HexFinal();
    if (md5)
        result.md5 = md5->HexFinal();
    result.outcome = ReadOutcome::Done;
    return result;
}

CompareResult CompareFileBytes(const std::string& a, const std::string& b, std::uint64_t length,
                               FileProgress* progress, const std::atomic<bool>* cancel) {
    OpenedFile fileA = OpenForReading(a);
    if (!fileA.handle)
        return CompareFailed(fileA.error);
    OpenedFile fileB = OpenForReading(b);
    if (!fileB.handle)
        return CompareFailed(fileB.error);
    return CompareOpened(std::move(fileA.handle), a, std::move(fileB.handle), b, length, progress,
                         cancel);
}

CompareResult CompareFileContent(const std::string& a, const std::string& b, FileProgress* progress,
                                 const std::atomic<bool>* cancel) {
    OpenedFile fileA = OpenForReading(a);
    if (!fileA.handle)
        return CompareFailed(fileA.error);
    OpenedFile fileB = OpenForReading(b);
    if (!fileB.handle)
        return CompareFailed(fileB.error);
    const std::optional<std::uint64_t> sizeA = SizeOfOpened(fileA.handle.get());
    if (!sizeA)
        return CompareFailed(ReadError(a, GetLastError()));
    const std::optional<std::uint64_t> sizeB = SizeOfOpened(fileB.handle.get());
    if (!sizeB)
        return CompareFailed(ReadError(b, GetLastError()));
    if (*sizeA != *sizeB)
        return Compared(CompareOutcome::Different, std::min(*sizeA, *sizeB));
    return CompareOpened(std::move(fileA.handle), a, std::move(fileB.handle), b, *sizeA, progress,
                         cancel);
}

} // namespace kelvra
