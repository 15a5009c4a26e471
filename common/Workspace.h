#pragma once
// The workspace both programs and the bridges share: KelvraTemp at the root of the temporary
// folder's drive.
#include <optional>
#include <string>
#include <string_view>

namespace kelvra {

// TEMP when both TMP and TEMP are set (an empty value counts as unset), the current folder
// otherwise.
std::string TemporaryFolderFrom(const std::optional<std::string>& tmp,
                                const std::optional<std::string>& temp,
                                std::string_view currentFolder);

// The drive letter of a path ("D:\x" gives 'D', in its own case); NUL without one.
char DriveLetterOf(std::string_view path);

// "<drive>:\KelvraTemp", without a trailing backslash. A temporary folder without a drive
// letter (\\server\share\tmp) gives the system folder's drive, and failing that C: (never a
// folder named ":" wherever "\:\KelvraTemp" would land).
std::string WorkspaceFolderFor(std::string_view temporaryFolder, std::string_view systemFolder);

} // namespace kelvra
