#pragma once
// Reading the burn's files back.
#include <optional>
#include <string>

namespace kelvra::razoviv {

// The whole file, shared with a tool that may still write it; nothing when it cannot be
// opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

} // namespace kelvra::razoviv
