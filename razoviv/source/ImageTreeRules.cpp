/*
 * Walks an ISO 9660 image through a caller-supplied reader: ImageTreeSizes scans the volume
 * descriptors from sector 16 for the primary one, takes its logical block size and root extent,
 * then has ReadDirectory parse the root and each directory directly below it. One byte budget is
 * shared by every ReadDirectory call of a walk, so all directory bytes read together stay under
 * kMostDirectoryBytes. Only file sizes are kept, sorted so callers can compare trees regardless of
 * order.
 */
#include "razoviv/source/ImageTreeRules.h"

#include <algorithm>
#include <string>

namespace kelvra::razoviv {

namespace {

constexpr std::uint64_t kSector = 2048;
constexpr std::uint64_t kFirstDescriptor = 16;
// A hostile image must not make us read gigabytes or walk for ever.
constexpr std::uint32_t kLargestDirectory = 16u << 20;
constexpr std::uint64_t kMostDirectoryBytes = 64u << 20; // all directories together
constexpr std::size_t kMostDescriptors = 64;

// The top byte is widened before shifting so that a byte of 0x80 or more is not shifted into the
// sign bit of an int.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct Extent {
    std::uint32_t block = 0, size = 0;
};

struct Entry {
    bool directory = false;
    Extent extent;
    std::uint64_t size = 0;
};

// The entries of one directory, "." and ".." left out.
std::optional<std::vector<Entry>> ReadDirectory(const ImageReader& read, std::uint32_t blockSize,
                                                const Extent& dir, std::uint64_t& budget) {
    if (dir.size > kLargestDirectory || dir.size > budget)
        return std::nullopt;
    budget -= dir.size;
    std::vector<unsigned char> data(dir.size);
    if (dir.size && !read(std::uint64_t{dir.block} * blockSize, dir.size, data.data()))
        return std::nullopt;
    std::vector<Entry> entries;
    bool continued = false; // the previous record said more extents follow
    for (std::size_t at = 0; at < data.size();) {
        const unsigned length = data[at];
        if (length == 0) {
            // Records do not cross a sector; the rest of this one is padding.
            at = (at / kSector + 1) * kSector;
            continue;
        }
        if (length < 34 || at + length > data.size())
            return std::nullopt;
        const unsigned char* r = &data[at];
        const unsigned nameLength = r[32];
        if (33 + nameLength > length)
            return std::nullopt;
        at += length;
        const unsigned flags = r[25];
        // A one-byte name of 0 or 1 marks the directory's own record and its parent's.
        const bool self = nameLength == 1 && (r[33] == 0 || r[33] == 1);
        if (self || (flags & 0x04))
            continue;
        const Extent extent{Le32(r + 2), Le32(r + 10)};
        // When the previous record carried the multi-extent flag, this extent's size is added to
        // that file, so extents of 100 and 50 bytes yield one size of 150.
        if (continued && !entries.empty())
            entries.back().size += extent.size;
        else
            entries.push_back({(flags & 0x02) != 0, extent, extent.size});
        continued = (flags & 0x80) != 0;
    }
    return entries;
}

} // namespace

std::optional<TreeSizes> ImageTreeSizes(const ImageReader& read) {
    unsigned char pvd[kSector];
    bool found = false;
    for (std::size_t i = 0; i < kMostDescriptors && !found; ++i) {
        if (!read((kFirstDescriptor + i) * kSector, kSector, pvd))
            return std::nullopt;
        // A descriptor without the standard identifier, or the set terminator (type 255) met
        // before a primary descriptor, ends the search with nothing.
        if (std::string(reinterpret_cast<char*>(pvd + 1), 5) != "CD001" || pvd[0] == 255)
            return std::nullopt;
        found = pvd[0] == 1;
    }
    if (!found)
        return std::nullopt;
    const std::uint32_t blockSize = Le16(pvd + 128);
    if (blockSize != 512 && blockSize != 1024 && blockSize != 2048)
        return std::nullopt;
    const unsigned char* rootRecord = pvd + 156;
    const Extent root{Le32(rootRecord + 2), Le32(rootRecord + 10)};

    std::uint64_t budget = kMostDirectoryBytes;
    std::optional<std::vector<Entry>> top = ReadDirectory(read, blockSize, root, budget);
    if (!top)
        return std::nullopt;
    TreeSizes sizes;
    for (const Entry& e : *top) {
        if (!e.directory) {
            sizes.push_back(e.size);
            continue;
        }
        std::optional<std::vector<Entry>> below = ReadDirectory(read, blockSize, e.extent, budget);
        if (!below)
            return std::nullopt;
        for (const Entry& f : *below)
            if (!f.directory)
                sizes.push_back(f.size);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

} // namespace kelvra::razoviv
