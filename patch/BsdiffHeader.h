#pragma once
// The diff file's header: "BSDIFF40", then three 8-byte sizes (control block, diff block,
// new file), each little-endian with the sign in the top bit of its last byte.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvra::patch {

// The new image's size as the header gives it; nothing for a short, foreign or corrupt
// header (a negative size).
std::optional<std::uint64_t> BsdiffNewSize(std::string_view header);

} // namespace kelvra::patch
