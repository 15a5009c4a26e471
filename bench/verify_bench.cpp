// The verification's read and digest of one file, timed in-process: what a run spends after
// the program is up. Prints one line:
//   <bytes> bytes <seconds> s <MB/s> MB/s sha256 <hex> [md5 <hex>]
//   verify_bench.exe FILE [md5]
#include "common/FileDigest.h"
#include "common/Unicode.h"

#include <windows.h>

#include <cstdio>
#include <string>

using namespace kelvra;

int wmain(int argc, wchar_t** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: verify_bench FILE [md5]\n");
        return 2;
    }
    const std::string path = Narrow(argv[1]);
    const bool withMd5 = argc == 3 && std::wstring(argv[2]) == L"md5";
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const FileDigestResult r = DigestFile(path, withMd5);
    QueryPerformanceCounter(&end);
    if (r.outcome != ReadOutcome::Done) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 1;
    }
    const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    std::printf("%llu bytes %.4f s %.1f MB/s sha256 %s", static_cast<unsigned long long>(r.size),
                seconds, seconds > 0 ? r.size / 1e6 / seconds : 0.0, r.sha256.c_str());
    if (r.md5)
        std::printf(" md5 %s", r.md5->c_str());
    std::printf("\n");
    return 0;
}
