#pragma once
// What one look at a growing log shows: the new bytes as view lines, and mkisofs's progress.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::razoviv {

// The part of the bytes read that a look shows: all but the last byte (normally the line
// feed of the last line), cut at the first NUL.
std::string_view ChunkOfLook(std::string_view bytesRead);

// The lines that the chunk adds to a view. Backspaces are dropped; the build view breaks at
// carriage returns too, other views drop them (a tool redrawing its progress line then shows
// its updates on one line). A run of CR and LF is one break; tabs show as four spaces.
std::vector<std::string> ViewLinesOfChunk(std::string_view chunk, bool buildView);

// mkisofs's progress: the last line of the chunk that starts with a space and mentions
// "estimate", read from its first three characters (" 12.34% done, estimate finish ..." gives
// 12). A number outside 0..100 gives 0; nothing when no line qualifies.
std::optional<int> ProgressOfChunk(std::string_view chunk);

} // namespace kelvra::razoviv
