// readcd.exe: reads a disc back, for the check after a burn.
//   readcd.exe dev=B,T,L f=- sectors=S-E   sectors S up to E (not included) of the disc, to
//                                          standard output (f=FILE: into that file)
// Only the file-backed recorders of cdrecord.ini can be read here: their disc is a file.
// KELVRA_TEST_DAMAGE_DISC_AT=OFFSET changes the disc file's byte at OFFSET before it is read
// (the tests' way to spoil a disc between the burn and the check).
#include "Bridge.h"
#include "Recorders.h"

#include "common/Handle.h"
#include "common/Unicode.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kelvra::bridge;

// Writes the reason to standard error; its 1 becomes the program's exit status.
int Fail(const std::string& text) {
    std::fprintf(stderr, "readcd.exe: %s\n", text.c_str());
    return 1;
}

// Opens the disc file with no sharing, so no other handle can use it during the change. Returns
// false when the offset is at or past the end, because ReadFile then gets 0 bytes.
bool Damage(const std::string& disc, unsigned long long offset) {
    kelvra::Handle file(CreateFileW(kelvra::Widen(disc).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    unsigned char byte = 0;
    DWORD n = 0;
    if (!file || !SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) ||
        !ReadFile(file.get(), &byte, 1, &n, nullptr) || n != 1)
        return false;
    // Inverting every bit always changes the byte, for example 0x41 becomes 0xBE.
    byte ^= 0xFF;
    return SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) &&
           WriteFile(file.get(), &byte, 1, &n, nullptr) && n == 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (!UnderWine())
        return Fail("this is Kelvra's stand-in for running under Wine. On Windows, put the real "
                    "readcd.exe beside the program.");
    std::string device, output, range;
    for (int i = 1; i < argc; ++i) {
        const std::string a = kelvra::Narrow(argv[i]);
        // rfind with position 0 tests for a prefix. A later argument of the same kind replaces an
        // earlier one, and unknown arguments are ignored.
        if (a.rfind("dev=", 0) == 0)
            device = a.substr(4);
        else if (a.rfind("f=", 0) == 0)
            output = a.substr(2);
        else if (a.rfind("sectors=", 0) == 0)
            range = a.substr(8);
    }
    unsigned long long first = 0, end = 0;
    // Both numbers are required. sectors=16-16 is accepted and copies nothing, then exits with 0.
    if (device.empty() || output.empty() ||
        std::sscanf(range.c_str(), "%llu-%llu", &first, &end) != 2 || end < first)
        return Fail("usage: readcd.exe dev=B,T,L f=- sectors=S-E");
    std::string disc;
    // When several recorders share the address, the last one wins.
    for (const FileRecorder& r : ReadSettings())
        if (r.address == device)
            disc = r.file;
    if (disc.empty())
        return Fail("only the file-backed recorders of cdrecord.ini can be read back here; " +
                    device + " is not one of them.");
    // The recorder's file is a Unix path and must become a Windows path before the Windows file
    // calls can use it.
    std::optional<std::string> windowsPath = DosPathOf(disc);
    if (!windowsPath)
        return Fail("cannot reach " + disc);
    // A value that is not a number parses as 0 and changes the disc's first byte.
    if (const char* damage = std::getenv("KELVRA_TEST_DAMAGE_DISC_AT"))
        if (!Damage(*windowsPath, std::strtoull(damage, nullptr, 10)))
            return Fail("cannot change " + disc);

    kelvra::Handle in(CreateFileW(kelvra::Widen(*windowsPath).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in)
        return Fail("cannot open " + disc);
    // f=- keeps standard output as the target.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    kelvra::Handle file;
    if (output != "-") {
        file.reset(CreateFileW(kelvra::Widen(output).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return Fail("cannot create " + output);
        out = file.get();
    }
    LARGE_INTEGER at{};
    // Sectors are 2048 bytes each: sectors=16-18 starts at byte 32768 and copies 4096 bytes.
    at.QuadPart = static_cast<LONGLONG>(first * 2048);
    SetFilePointerEx(in.get(), at, nullptr, FILE_BEGIN);
    unsigned long long left = (end - first) * 2048;
    std::vector<char> buffer(1u << 20);
    while (left > 0) {
        DWORD n = 0;
        // Each read asks for at most the 1 MiB buffer, so the count always fits in a DWORD.
        const DWORD want = static_cast<DWORD>(left < buffer.size() ? left : buffer.size());
        if (!ReadFile(in.get(), buffer.data(), want, &n, nullptr))
            return Fail("read error on " + disc);
        // A successful read of 0 bytes means the file ended before the requested range was
        // complete.
        if (n == 0)
            return Fail("the disc ends before sector " + std::to_string(end));
        DWORD written = 0;
        if (!WriteFile(out, buffer.data(), n, &written, nullptr) || written != n)
            return 1; // the reader has gone
        left -= n;
    }
    return 0;
}
