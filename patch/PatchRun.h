#pragma once
// Whether a run of PatchISO.bat produced the new image. The batch's exit code says nothing
// (bspatch's status is lost in the command interpreter), so the file itself is judged: it
// must exist, hold data, and have been written during this run.
#include <cstdint>

namespace kelvra::patch {

struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0; // file time, 100 ns units
    bool operator==(const FileStamp&) const = default;
};

// before: the new image as it was just before the run; after: as it is now.
bool NewImageWritten(const FileStamp& before, const FileStamp& after);

} // namespace kelvra::patch
