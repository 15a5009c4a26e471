#pragma once
// Whether a run of PatchISO.bat produced the new image. The batch's exit code says nothing
// (bspatch's status is lost in the command interpreter), so the file itself is judged: it
// must exist, hold data, and have been written during this run.
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra::patch {

struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0; // file time, 100 ns units
    bool operator==(const FileStamp&) const = default;
};

// before: the new image as it was just before the run; after: as it is now.
bool NewImageWritten(const FileStamp& before, const FileStamp& after);

// bspatch's messages go to a log in the workspace, and its status after them (a tool the
// command interpreter cannot start fails too).
inline constexpr std::string_view kBspatchTool = "bspatch.exe";

// The batch file and log of a run. Another KelvraPatch running at the same time holds the
// first pair (a batch file must not change under the command interpreter that runs it), so a
// run takes the first free slot: 1 is PatchISO.bat and PatchISO.log, 2 is PatchISO2.bat ...
std::string PatchBatchName(int slot);
std::string PatchLogName(int slot);

// True unless the log records bspatch's status as zero.
bool BspatchFailed(std::string_view log);
// The last line of the log with text in it, apart from our own records; empty when there is
// none. Lines end at LF or CR LF; surrounding blanks are dropped.
std::string LastErrorLine(std::string_view log);

} // namespace kelvra::patch
