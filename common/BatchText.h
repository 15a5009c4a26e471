#pragma once
// Small text helpers for writing Windows paths into batch files.
#include <string>
#include <string_view>

namespace kelvra {

// The path in double quotes with every percent sign doubled, so that a folder named "A&B",
// "x y" or "100%" reaches the command as written instead of changing what the batch does.
std::string QuoteBatchPath(std::string_view path);

} // namespace kelvra
