#pragma once
// Proof of a written result: a file's digest, computed as the file is read once at disk speed,
// and byte-for-byte comparison of two files. Both run on a worker; the UI thread follows them
// through FileProgress and ends them through the cancel flag.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace kelvra {

// Bytes done of total; total is 0 while it is not known.
struct FileProgress {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
};

enum class ReadOutcome { Done, Cancelled, Failed };

struct FileDigestResult {
    ReadOutcome outcome = ReadOutcome::Failed;
    std::string sha256;             // 64 lower-case hex digits, when done
    std::optional<std::string> md5; // when asked for and done
    std::uint64_t size = 0;         // bytes read
    std::string error;              // "Cannot open/read <path>: <system message>", when failed
};

// Reads the file once and computes its SHA-256 (and its MD5 when withMd5) in the same pass.
// The cancel flag is looked at between chunks.
FileDigestResult DigestFile(const std::string& path, bool withMd5 = false,
                            FileProgress* progress = nullptr,
                            const std::atomic<bool>* cancel = nullptr);

enum class CompareOutcome { Equal, Different, Cancelled, Failed };

struct CompareResult {
    CompareOutcome outcome = CompareOutcome::Failed;
    // Different: the first byte that differs, or where the shorter file ends.
    std::uint64_t offset = 0;
    std::string error; // "Cannot open/read <path>: <system message>", when failed
};

// Compares the first `length` bytes of a and b (a file-backed disc against its image, over the
// image's length). A file that ends before `length` differs at its end.
CompareResult CompareFileBytes(const std::string& a, const std::string& b, std::uint64_t length,
                               FileProgress* progress = nullptr,
                               const std::atomic<bool>* cancel = nullptr);

// Compares two whole files. Files of different sizes differ where the shorter ends; that is
// told from their sizes, without reading them.
CompareResult CompareFileContent(const std::string& a, const std::string& b,
                                 FileProgress* progress = nullptr,
                                 const std::atomic<bool>* cancel = nullptr);

} // namespace kelvra
