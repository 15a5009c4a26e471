// The verification's reads, timed in-process: what a run spends after the program is up.
//   verify_bench.exe digest FILE [md5]   <bytes> bytes <seconds> s <MB/s> MB/s sha256 <hex> [md5
//   <hex>] verify_bench.exe compare A B         <bytes> bytes <seconds> s <MB/s> MB/s
//   equal|different <offset> verify_bench.exe hold                waits until the session ends
// compare reads both files over A's length, as the burn's check reads a disc against its image.
// hold keeps a Windows process up through the bench: when the last one ends, Wine stops its
// system processes, and the next start pays seconds for bringing them back.
#include "common/FileDigest.h"
#include "common/Unicode.h"

#include <windows.h>

#include <cstdio>
#include <string>

using namespace kelvra;

namespace {

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

double SecondsSince(LARGE_INTEGER start) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(Now().QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

void PrintTime(std::uint64_t bytes, double seconds) {
    std::printf("%llu bytes %.4f s %.1f MB/s", static_cast<unsigned long long>(bytes), seconds,
                seconds > 0 ? bytes / 1e6 / seconds : 0.0);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"digest" && (argc == 3 || argc == 4)) {
        const bool withMd5 = argc == 4 && std::wstring(argv[3]) == L"md5";
        const LARGE_INTEGER start = Now();
        const FileDigestResult r = DigestFile(Narrow(argv[2]), withMd5);
        const double seconds = SecondsSince(start);
        if (r.outcome != ReadOutcome::Done) {
            std::fprintf(stderr, "%s\n", r.error.c_str());
            return 1;
        }
        PrintTime(r.size, seconds);
        std::printf(" sha256 %s", r.sha256.c_str());
        if (r.md5)
            std::printf(" md5 %s", r.md5->c_str());
        std::printf("\n");
        return 0;
    }
    if (mode == L"compare" && argc == 4) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(argv[2], GetFileExInfoStandard, &data)) {
            std::fprintf(stderr, "cannot find %ls\n", argv[2]);
            return 1;
        }
        const std::uint64_t length = std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
        const LARGE_INTEGER start = Now();
        const CompareResult r = CompareFileBytes(Narrow(argv[2]), Narrow(argv[3]), length);
        const double seconds = SecondsSince(start);
        if (r.outcome == CompareOutcome::Failed) {
            std::fprintf(stderr, "%s\n", r.error.c_str());
            return 1;
        }
        PrintTime(length, seconds);
        if (r.outcome == CompareOutcome::Equal)
            std::printf(" equal\n");
        else
            std::printf(" different %llu\n", static_cast<unsigned long long>(r.offset));
        return 0;
    }
    if (mode == L"hold" && argc == 2) {
        Sleep(INFINITE);
        return 0;
    }
    std::fprintf(stderr, "usage: verify_bench digest FILE [md5] | compare A B | hold\n");
    return 2;
}
