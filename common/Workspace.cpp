/*
 * Picks the temporary folder from TMP and TEMP and derives the workspace path from a drive letter.
 * It tries the temporary folder's drive, then the system folder's drive, then C.
 */
#include "common/Workspace.h"

namespace kelvra {

std::string TemporaryFolderFrom(const std::optional<std::string>& tmp,
                                const std::optional<std::string>& temp,
                                std::string_view currentFolder) {
    auto set = [](const std::optional<std::string>& v) { return v && !v->empty(); };
    if (set(tmp) && set(temp))
        return *temp;
    return std::string(currentFolder);
}

char DriveLetterOf(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return path[0];
    return '\0';
}

std::string WorkspaceFolderFor(std::string_view temporaryFolder, std::string_view systemFolder) {
    char drive = DriveLetterOf(temporaryFolder);
    if (!drive)
        drive = DriveLetterOf(systemFolder);
    if (!drive)
        drive = 'C';
    // The letter keeps its case, so "d:\tmp" gives "d:\KelvraTemp".
    return std::string(1, drive) + ":\\KelvraTemp";
}

} // namespace kelvra
