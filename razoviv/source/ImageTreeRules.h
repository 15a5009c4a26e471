#pragma once
// Which image a drive shows. The drive's label, serial number and size depend on the mounting
// tool (and under Wine on the prefix), but the files do not: a drive holds an image when its
// files, down to the folders directly below the root, have the sizes that the image's
// directory records give. Names are left out on purpose: Windows shows the Joliet names,
// Linux the Rock Ridge ones, and the plain ISO 9660 names differ from both.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kelvra::razoviv {

// Sizes of the files in the root folder and in the folders directly below it, sorted.
using TreeSizes = std::vector<std::uint64_t>;

// Reads n bytes at offset of the image into out; false when it cannot (past the end too).
using ImageReader = std::function<bool(std::uint64_t offset, std::size_t n, unsigned char* out)>;

// From the primary volume descriptor's tree; nothing when the image has none or its records
// do not hold together. A file recorded in several extents counts once with their sum;
// associated files are left out, as the systems do not show them.
std::optional<TreeSizes> ImageTreeSizes(const ImageReader& read);

} // namespace kelvra::razoviv
