#pragma once
// Reading the burn's files back.
#include <optional>
#include <string>

namespace kelvra::razoviv {

// The whole file, shared with a tool that may still write it; nothing when it cannot be
// opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A tool's output as the views show it (UTF-8): tools write UTF-8 under Wine and the ANSI
// code page on Windows.
std::string ToolText(const std::string& bytes);

} // namespace kelvra::razoviv
