/*
 * Checks a bsdiff header's magic and its three signed sizes, and returns the third.
 */
#include "patch/BsdiffHeader.h"

namespace kelvra::patch {

namespace {

std::optional<std::int64_t> SizeAt(std::string_view header, std::size_t at) {
    // Byte 7 without its sign bit comes first, then bytes 6 down to 0 are shifted in. For example,
    // 00 10 00 00 00 00 00 00 gives 4096.
    std::uint64_t value = static_cast<unsigned char>(header[at + 7]) & 0x7F;
    for (int i = 6; i >= 0; --i)
        value = value * 256 + static_cast<unsigned char>(header[at + i]);
    if (static_cast<unsigned char>(header[at + 7]) & 0x80)
        return value == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    return static_cast<std::int64_t>(value);
}

} // namespace

std::optional<std::uint64_t> BsdiffNewSize(std::string_view header) {
    if (header.size() < 32 || header.substr(0, 8) != "BSDIFF40")
        return std::nullopt;
    for (std::size_t at : {8u, 16u}) {
        if (!SizeAt(header, at))
            return std::nullopt;
    }
    auto size = SizeAt(header, 24);
    if (!size)
        return std::nullopt;
    return static_cast<std::uint64_t>(*size);
}

} // namespace kelvra::patch
