#pragma once
// Small text helpers for writing Windows paths into batch files.
#include <string>
#include <string_view>

namespace kelvra {

// The path in double quotes with every percent sign doubled, so that a folder named "A&B",
// "x y" or "100%" reaches the command as written instead of changing what the batch does.
std::string QuoteBatchPath(std::string_view path);

// Everything up to and including the last backslash or colon; empty when there is neither.
std::string FolderOf(std::string_view path);

// Everything after the last backslash or colon; the whole path when there is neither.
std::string FileNameOf(std::string_view path);

} // namespace kelvra
