#include "PatchRun.h"

namespace kelvra::patch {

bool NewImageWritten(const FileStamp& before, const FileStamp& after) {
    if (!after.exists || after.size == 0)
        return false;
    return !before.exists || after.lastWrite != before.lastWrite || after.size != before.size;
}

} // namespace kelvra::patch
