/*
 * Judges a finished patch run from what it leaves behind: the new image's stamps before and after,
 * and the run's log, whose lines ForEachLine trims for LastErrorLine while BspatchFailed reads
 * bspatch's recorded status.
 */
#include "PatchRun.h"

#include "common/RunStatus.h"

namespace kelvra::patch {

bool NewImageWritten(const FileStamp& before, const FileStamp& after) {
    // A missing or empty file never counts; one that existed before counts only when its write
    // time or size changed.
    if (!after.exists || after.size == 0)
        return false;
    return !before.exists || after.lastWrite != before.lastWrite || after.size != before.size;
}

namespace {

template <typename Fn> void ForEachLine(std::string_view log, Fn fn) {
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string_view::npos)
            end = log.size();
        std::string_view line = log.substr(start, end - start);
        // Blanks and CR go at both ends, so "a\r\n\r\nb" yields "a", an empty line and "b"; a
        // final LF adds no empty line.
        const size_t first = line.find_first_not_of(" \t\r");
        line = first == std::string_view::npos
                   ? std::string_view{}
                   : line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        fn(line);
        start = end + 1;
    }
}

} // namespace

namespace {
std::string SlotName(int slot, std::string_view extension) {
    return "PatchISO" + (slot > 1 ? std::to_string(slot) : std::string()) + std::string(extension);
}
} // namespace

std::string PatchBatchName(int slot) {
    return SlotName(slot, ".bat");
}

std::string PatchLogName(int slot) {
    return SlotName(slot, ".log");
}

bool BspatchFailed(std::string_view log) {
    return !ToolsSucceeded(log, {kBspatchTool});
}

std::string LastErrorLine(std::string_view log) {
    std::string_view last;
    ForEachLine(log, [&](std::string_view line) {
        if (!line.empty() && !IsStatusLine(line))
            last = line;
    });
    return std::string(last);
}

} // namespace kelvra::patch
