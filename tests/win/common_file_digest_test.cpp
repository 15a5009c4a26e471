// Digests and comparisons of real files, read in chunks on a thread of their own.
#include "common/FileDigest.h"
#include "common/SystemError.h"
#include "common_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

namespace kelvra {
namespace {

using test::TempFolder;
using test::WriteBytes;

// 1,048,576 bytes. The tests expect progress to stop at multiples of 4 * kMiB, so 4 MiB is the
// chunk size they rely on.
constexpr std::size_t kMiB = 1u << 20;

// Bytes that repeat nowhere near a chunk's length, so that a chunk read twice, skipped or
// out of order changes the digest.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + (i >> 12)) & 0xFF);
    return bytes;
}

// Polls a condition that another thread brings about; false when the limit runs out.
template <typename Condition> bool WaitUntil(Condition condition, DWORD limitMs = 10000) {
    // GetTickCount64 is used so the deadline cannot wrap around as a 32-bit tick count would.
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (!condition()) {
        if (GetTickCount64() >= end)
            return false;
        // A one-millisecond sleep keeps the poll from spinning a core while the worker thread
        // reads.
        Sleep(1);
    }
    return true;
}

TEST(DigestFile, KnownDigestsOfFilesSmallerAndLargerThanAChunk) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* sha256;
        const char* md5;
    };
    // Values from sha256sum and md5sum.
    const Case cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
         "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "900150983cd24fb0d6963f7d28e17f72"},
        {"one chunk exactly", Pattern(4 * kMiB),
         "d618a494404f87ed996c7fb48be8bdf28325d10cc78c7f4cf0eaa141dd2f5505",
         "e5aafbbcfed3d31567abdc65e4a32706"},
        {"more chunks than buffers", Pattern(8 * kMiB + 123),
         "cf976e922d411564530a558b207251716fb218a9c81cef0796316c3e39e33f29",
         "1bd6661c3a9d86e93d7fa0332a482981"},
    };
    // The folder and everything written in it are removed when the test ends.
    TempFolder temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes the same path. WriteBytes truncates, so no bytes from a longer earlier
        // case stay behind.
        const std::string path = temp.path() + "image.iso";
        WriteBytes(path, c.bytes);
        // Each file is digested twice. Without MD5 the result must hold no MD5 at all, not an
        // empty one.
        for (bool withMd5 : {false, true}) {
            FileProgress progress;
            const FileDigestResult r = DigestFile(path, withMd5, &progress);
            ASSERT_EQ(r.outcome, ReadOutcome::Done) << r.error;
            EXPECT_EQ(r.sha256, c.sha256);
            EXPECT_EQ(r.md5, withMd5 ? std::optional<std::string>(c.md5) : std::nullopt);
            EXPECT_EQ(r.size, c.bytes.size());
            // For the empty file, both total and done must be 0.
            EXPECT_EQ(progress.total.load(), c.bytes.size());
            EXPECT_EQ(progress.done.load(), c.bytes.size());
        }
    }
}

TEST(DigestFile, MissingFileFailsWithTheSystemsMessage) {
    TempFolder temp;
    const std::string path = temp.path() + "gone.iso";
    const FileDigestResult r = DigestFile(path, true);
    EXPECT_EQ(r.outcome, ReadOutcome::Failed);
    // The message is built from the path and the system's text for the error, so it matches
    // whatever language the system uses.
    EXPECT_EQ(r.error, "Cannot open " + path + ": " + SystemMessage(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(r.sha256.empty());
}

TEST(DigestFile, CancelledBeforeTheFirstRead) {
    TempFolder temp;
    const std::string path = temp.path() + "image.iso";
    WriteBytes(path, Pattern(5 * kMiB));
    // The flag is already set on entry, so cancelling must happen before any read.
    std::atomic<bool> cancel{true};
    FileProgress progress;
    const FileDigestResult r = DigestFile(path, false, &progress, &cancel);
    EXPECT_EQ(r.outcome, ReadOutcome::Cancelled);
    EXPECT_TRUE(r.sha256.empty());
    // total holds the full 5 MiB even though nothing was read. The size is therefore set before
    // the first read.
    EXPECT_EQ(progress.total.load(), 5 * kMiB);
    EXPECT_EQ(progress.done.load(), 0u);
}

// A named pipe that the test feeds: a reader on it waits for data as long as the test wants,
// so that a cancel falls between two chunks for certain.
class FeedPipe {
  public:
    explicit FeedPipe(const std::string& tag)
        : name_("\\\\.\\pipe\\kelvra-" + tag + "-" + std::to_string(GetCurrentProcessId())) {
        // There is one outbound instance with 64 KiB buffers, and writes block. The code under
        // test opens it by name like any file and reads the bytes in small pieces.
        handle_.reset(CreateNamedPipeW(Widen(name_).c_str(), PIPE_ACCESS_OUTBOUND,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64 * 1024, 64 * 1024, 0,
                                       nullptr));
    }
    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Waits for the reader to open the pipe, then gives it the bytes.
    bool Feed(const std::string& bytes) {
        // ERROR_PIPE_CONNECTED means the reader opened the pipe before this call; that counts as
        // connected too.
        if (!ConnectNamedPipe(handle_.get(), nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
            return false;
        DWORD written = 0;
        // This is a blocking write. With far more bytes than the 64 KiB buffer, it goes on until
        // the reader has taken most of them.
        return WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr) &&
               written == bytes.size();
    }
    // The reader gets the end of the data.
    void Close() { handle_.reset(); }

  private:
    std::string name_;
    // While this handle stays open, a reader that has drained the pipe waits for more instead of
    // seeing the end of the data.
    Handle handle_;
};

TEST(DigestFile, CancelledWhileAReadIsHeldUp) {
    FeedPipe pipe("digest-cancel");
    ASSERT_TRUE(pipe) << SystemMessage(GetLastError());
    std::atomic<bool> cancel{false}, finished{false};
    FileProgress progress;
    FileDigestResult result;
    // The worker writes result and progress through references. The test reads result only after
    // join and polls progress through its atomics.
    std::thread worker([&] {
        result = DigestFile(pipe.name(), false, &progress, &cancel);
        // This is set after result is assigned, so the wait below ends only once the digest has
        // returned.
        finished = true;
    });
    // The first chunk is hashed; the reader then waits for the rest of the second.
    EXPECT_TRUE(pipe.Feed(Pattern(5 * kMiB)));
    // 4 MiB done means the first chunk is hashed. The 1 MiB left over cannot fill the second
    // chunk, so the read waits on the open pipe.
    EXPECT_TRUE(WaitUntil([&] { return progress.done.load() == 4 * kMiB; }));
    cancel = true;
    // Like a scratched disc, the pipe gives nothing more: the digest ends all the same.
    EXPECT_TRUE(WaitUntil([&] { return finished.load(); }));
    // Closing before join ends the worker's read even if the cancel did not, so join cannot hang.
    pipe.Close();
    worker.join();
    EXPECT_EQ(result.outcome, ReadOutcome::Cancelled);
    EXPECT_TRUE(result.sha256.empty());
    // The 1 MiB of the unfinished second chunk is not counted as done.
    EXPECT_EQ(progress.done.load(), 4 * kMiB);
}

// The cancel falls between two chunks: the rest arrives after it and is not hashed.
TEST(DigestFile, CancelledBetweenChunks) {
    FeedPipe pipe("digest-between");
    ASSERT_TRUE(pipe) << SystemMessage(GetLastError());
    std::atomic<bool> cancel{false};
    FileProgress progress;
    FileDigestResult result;
    std::thread worker([&] { result = DigestFile(pipe.name(), false, &progress, &cancel); });
    EXPECT_TRUE(pipe.Feed(Pattern(5 * kMiB)));
    EXPECT_TRUE(WaitUntil([&] { return progress.done.load() == 4 * kMiB; }));
    // The cancel is set before the pipe closes. When the read returns with the last 1 MiB, the
    // cancel is already seen, and the outcome is Cancelled rather than Done.
    cancel = true;
    pipe.Close();
    worker.join();
    EXPECT_EQ(result.outcome, ReadOutcome::Cancelled);
    EXPECT_EQ(progress.done.load(), 4 * kMiB);
}

TEST(DigestFile, DataThatComesInPiecesFillsTheChunksAllTheSame) {
    FeedPipe pipe("digest-whole");
    ASSERT_TRUE(pipe) << SystemMessage(GetLastError());
    FileDigestResult result;
    // Only the path is given.
    std::thread worker([&] { result = DigestFile(pipe.name()); });
    EXPECT_TRUE(pipe.Feed(Pattern(8 * kMiB + 123)));
    // The end of the data lets the final 123-byte tail finish the last chunk.
    pipe.Close();
    worker.join();
    ASSERT_EQ(result.outcome, ReadOutcome::Done) << result.error;
    // This is the same digest as the file case with these 8 MiB + 123 bytes: bytes arriving in
    // small pieces give the same result as a file.
    EXPECT_EQ(result.sha256, "cf976e922d411564530a558b207251716fb218a9c81cef0796316c3e39e33f29");
}

class CompareFiles : public testing::Test {
  protected:
    // Each test gets a fresh folder and an 8 MiB + 123 byte image.
    void SetUp() override {
        image_ = Pattern(8 * kMiB + 123);
        imagePath_ = temp_.path() + "image.iso";
        WriteBytes(imagePath_, image_);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = temp_.path() + name;
        WriteBytes(path, bytes);
        return path;
    }
    std::string Changed(std::size_t at) const {
        std::string bytes = image_;
        // Flipping the lowest bit changes the byte whatever its value.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        return bytes;
    }

    TempFolder temp_;
    std::string image_;
    std::string imagePath_;
};

TEST_F(CompareFiles, BytesOverTheImagesLength) {
    const std::uint64_t length = image_.size();
    struct Case {
        const char* what;
        std::string disc;
        CompareOutcome outcome;
        std::uint64_t offset;
    };
    // offset is where the first difference lies. When the disc is short it is the disc's length,
    // and for Equal it is 0.
    const Case cases[] = {
        {"the same", image_, CompareOutcome::Equal, 0},
        {"first byte", Changed(0), CompareOutcome::Different, 0},
        {"last byte of the first chunk", Changed(4 * kMiB - 1), CompareOutcome::Different,
         4 * kMiB - 1},
        {"in the middle of the second chunk", Changed(6 * kMiB + 7), CompareOutcome::Different,
         6 * kMiB + 7},
        {"last byte", Changed(image_.size() - 1), CompareOutcome::Different, image_.size() - 1},
        {"disc ends early", image_.substr(0, 5 * kMiB), CompareOutcome::Different, 5 * kMiB},
        {"disc ends at a chunk's end", image_.substr(0, 4 * kMiB), CompareOutcome::Different,
         4 * kMiB},
        {"empty disc", "", CompareOutcome::Different, 0},
        // A disc is padded past the image; what lies beyond the image's length is not compared.
        {"disc longer than the image", image_ + std::string(300 * 1024, 'p'), CompareOutcome::Equal,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same disc file; truncation removes a longer earlier case.
        const std::string disc = Write("disc.bin", c.disc);
        FileProgress progress;
        const CompareResult r = CompareFileBytes(imagePath_, disc, length, &progress);
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_EQ(r.offset, c.offset);
        EXPECT_EQ(progress.total.load(), length);
        // done is checked only for Equal, where the whole length must have been counted.
        if (c.outcome == CompareOutcome::Equal) {
            EXPECT_EQ(progress.done.load(), length);
        }
    }
}

TEST_F(CompareFiles, LengthBeyondBothFilesIsADifferenceWhereTheyEnd) {
    const std::string copy = Write("copy.iso", image_);
    // Both files end one byte before the requested length, so the difference is placed at their
    // common end.
    const CompareResult r = CompareFileBytes(imagePath_, copy, image_.size() + 1);
    EXPECT_EQ(r.outcome, CompareOutcome::Different);
    EXPECT_EQ(r.offset, image_.size());
}

TEST_F(CompareFiles, ShorterLengthLeavesTheRestAlone) {
    const std::string disc = Write("disc.bin", Changed(5 * kMiB));
    // A length of 5 MiB covers bytes 0 to 5 MiB - 1, which stops just before the changed byte. One
    // byte more reaches it.
    EXPECT_EQ(CompareFileBytes(imagePath_, disc, 5 * kMiB).outcome, CompareOutcome::Equal);
    const CompareResult r = CompareFileBytes(imagePath_, disc, 5 * kMiB + 1);
    EXPECT_EQ(r.outcome, CompareOutcome::Different);
    EXPECT_EQ(r.offset, 5 * kMiB);
}

TEST_F(CompareFiles, WholeFiles) {
    struct Case {
        const char* what;
        std::string a, b;
        CompareOutcome outcome;
        std::uint64_t offset;
    };
    const Case cases[] = {
        {"the same", image_, image_, CompareOutcome::Equal, 0},
        {"both empty", "", "", CompareOutcome::Equal, 0},
        {"one byte in the middle", image_, Changed(image_.size() / 2), CompareOutcome::Different,
         image_.size() / 2},
        {"last byte", image_, Changed(image_.size() - 1), CompareOutcome::Different,
         image_.size() - 1},
        {"the copy is shorter", image_, image_.substr(0, image_.size() - 1),
         CompareOutcome::Different, image_.size() - 1},
        {"the copy is longer", "abc", "abcd", CompareOutcome::Different, 3},
        {"the copy is empty", "abc", "", CompareOutcome::Different, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string a = Write("a.bin", c.a), b = Write("b.bin", c.b);
        const CompareResult r = CompareFileContent(a, b);
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        EXPECT_EQ(r.offset, c.offset);
    }
}

TEST_F(CompareFiles, MissingFileFailsNamingItWithTheSystemsMessage) {
    const std::string missing = temp_.path() + "no disc.bin";
    const std::string expected =
        "Cannot open " + missing + ": " + SystemMessage(ERROR_FILE_NOT_FOUND);
    // All four calls run when the list is built, before the loop checks them. The missing file is
    // named whichever side it is on.
    for (const CompareResult& r :
         {CompareFileBytes(imagePath_, missing, image_.size()),
          CompareFileBytes(missing, imagePath_, image_.size()),
          CompareFileContent(imagePath_, missing), CompareFileContent(missing, imagePath_)}) {
        EXPECT_EQ(r.outcome, CompareOutcome::Failed);
        EXPECT_EQ(r.error, expected);
    }
}

TEST_F(CompareFiles, CancelledBeforeTheFirstRead) {
    const std::string copy = Write("copy.iso", image_);
    std::atomic<bool> cancel{true};
    FileProgress progress;
    EXPECT_EQ(CompareFileBytes(imagePath_, copy, image_.size(), &progress, &cancel).outcome,
              CompareOutcome::Cancelled);
    // progress is shared by both calls. After both, done must still be 0.
    EXPECT_EQ(CompareFileContent(imagePath_, copy, &progress, &cancel).outcome,
              CompareOutcome::Cancelled);
    EXPECT_EQ(progress.done.load(), 0u);
}

TEST_F(CompareFiles, CancelledWhileAReadIsHeldUp) {
    FeedPipe disc("compare-cancel");
    ASSERT_TRUE(disc) << SystemMessage(GetLastError());
    std::atomic<bool> cancel{false}, finished{false};
    FileProgress progress;
    CompareResult result;
    std::thread worker([&] {
        result = CompareFileBytes(imagePath_, disc.name(), image_.size(), &progress, &cancel);
        finished = true;
    });
    // The disc's second chunk would differ, and end early, if it ever came.
    EXPECT_TRUE(disc.Feed(Changed(4 * kMiB + 1).substr(0, 5 * kMiB)));
    EXPECT_TRUE(WaitUntil([&] { return progress.done.load() == 4 * kMiB; }));
    cancel = true;
    EXPECT_TRUE(WaitUntil([&] { return finished.load(); }));
    disc.Close();
    worker.join();
    // The cancel wins over the difference that lies in the held-up chunk.
    EXPECT_EQ(result.outcome, CompareOutcome::Cancelled);
    EXPECT_EQ(progress.done.load(), 4 * kMiB);
}

} // namespace
} // namespace kelvra
