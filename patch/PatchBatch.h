#pragma once
// PatchISO.bat, line by line.
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::patch {

inline constexpr std::string_view kPatchFunctionText = "Patch an .ISO file with a .bsdiff file";

// The batch runs with the workspace as its current folder and starts bspatch.exe by its bare
// name, so it first changes into the program folder (given with its trailing backslash) —
// drive included, since the program may lie on another drive than the workspace. The NT
// family's CD does that with /D; COMMAND.COM on Windows 95, 98 and ME has no /D, so there the
// drive is changed on a line of its own. Every path is quoted, with percent signs doubled.
// bspatch writes newImage (the temporary name beside the result) and its messages go to
// logFile; COMMAND.COM cannot redirect the error stream, so there only its output does. A
// status record follows (see common/RunStatus.h).
std::vector<std::string> PatchIsoBatchLines(std::string_view programFolder,
                                            std::string_view oldImage, std::string_view newImage,
                                            std::string_view diffFile, std::string_view logFile,
                                            bool isWinNT);

} // namespace kelvra::patch
