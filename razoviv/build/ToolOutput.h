#pragma once
// Tools' output as the views show it.
#include <string>
#include <string_view>

namespace kelvra::razoviv {

// Tools write UTF-8 under Wine and the ANSI code page on Windows; views take UTF-8.
std::string ToolOutputAsUtf8(std::string_view bytes);

} // namespace kelvra::razoviv
