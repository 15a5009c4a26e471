// Which files an image records, read from its directory records: the comparison that tells
// whether a drive shows the image that was mounted.
#include "razoviv/source/ImageTreeRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kelvra::razoviv {
namespace {

constexpr std::size_t kSector = 2048;

// A small ISO 9660 image put together record by record, so that a case can say exactly what
// the directories hold, including what a hostile or broken image holds.
class ImageWriter {
  public:
    struct Record {
        std::string name;
        std::uint32_t block = 0, size = 0;
        unsigned flags = 0; // 0x02 folder, 0x04 associated, 0x80 more extents follow
    };

    ImageWriter() : bytes_(20 * kSector, 0) {}

    // A directory of the records at the next free sectors; "." and ".." come first.
    ImageWriter::Record Directory(const std::string& name, const std::vector<Record>& records,
                                  std::size_t sectors = 1) {
        const std::uint32_t block = next_;
        next_ += static_cast<std::uint32_t>(sectors);
        bytes_.resize(std::size_t{next_} * kSector, 0);
        std::size_t at = std::size_t{block} * kSector;
        const std::uint32_t size = static_cast<std::uint32_t>(sectors * kSector);
        for (const Record& r : {Record{std::string(1, '\0'), block, size, 0x02},
                                Record{std::string(1, '\1'), block, size, 0x02}})
            at = Put(at, r);
        for (const Record& r : records) {
            const std::size_t length = RecordLength(r);
            // Records do not cross a sector boundary.
            if (at / kSector != (at + length - 1) / kSector)
                at = (at / kSector + 1) * kSector;
            at = Put(at, r);
        }
        return {name, block, size, 0x02};
    }

    // The primary volume descriptor at sector 16 with the root, then the set terminator.
    std::vector<unsigned char> Image(const Record& root, std::uint16_t blockSize = 2048) {
        unsigned char* pvd = &bytes_[16 * kSector];
        pvd[0] = 1;
        std::memcpy(pvd + 1, "CD001", 5);
        pvd[6] = 1;
        pvd[128] = blockSize & 0xff;
        pvd[129] = blockSize >> 8;
        Put(16 * kSector + 156, Record{std::string(1, '\0'), root.block, root.size, 0x02});
        unsigned char* end = &bytes_[17 * kSector];
        end[0] = 255;
        std::memcpy(end + 1, "CD001", 5);
        return bytes_;
    }

    static std::size_t RecordLength(const Record& r) {
        return (33 + r.name.size() + 1) & ~std::size_t{1};
    }

    std::size_t Put(std::size_t at, const Record& r) {
        const std::size_t length = RecordLength(r);
        unsigned char* p = &bytes_[at];
        p[0] = static_cast<unsigned char>(length);
        for (int i = 0; i < 4; ++i) {
            p[2 + i] = static_cast<unsigned char>(r.block >> (8 * i));
            p[10 + i] = static_cast<unsigned char>(r.size >> (8 * i));
        }
        p[25] = static_cast<unsigned char>(r.flags);
        p[32] = static_cast<unsigned char>(r.name.size());
        std::memcpy(p + 33, r.name.data(), r.name.size());
        return at + length;
    }

    std::uint32_t next_ = 18;
    std::vector<unsigned char> bytes_;
};

std::optional<TreeSizes> SizesOf(const std::vector<unsigned char>& image) {
    return ImageTreeSizes([&](std::uint64_t offset, std::size_t n, unsigned char* out) {
        if (offset > image.size() || n > image.size() - offset)
            return false;
        std::memcpy(out, image.data() + offset, n);
        return true;
    });
}

TEST(ImageTreeSizes, FilesOfTheRootAndOfTheFoldersBelowItSorted) {
    ImageWriter w;
    auto deep = w.Directory("DEEP", {{"HIDDEN.MO;1", 0, 777, 0}});
    auto modules = w.Directory("MODULES", {{"KDE.MO;1", 0, 5000, 0}, {"X.MO;1", 0, 300, 0}, deep});
    auto base = w.Directory("BASE", {{"BIN.MO;1", 0, 4000, 0}});
    auto root = w.Directory("", {{"LIVECD.SGN;1", 0, 12, 0}, base, modules});
    // The third level is not looked at: the first two tell images apart and cost little.
    EXPECT_EQ(SizesOf(w.Image(root)), (TreeSizes{12, 300, 4000, 5000}));
}

TEST(ImageTreeSizes, RecordsThatTheSystemsShowDifferentlyOrNotAtAll) {
    struct Case {
        const char* what;
        std::vector<ImageWriter::Record> files;
        TreeSizes sizes;
    };
    const Case cases[] = {
        {"a file in three extents counts once, with their sum",
         {{"BIG.ISO;1", 0, 4000, 0x80},
          {"BIG.ISO;1", 0, 4000, 0x80},
          {"BIG.ISO;1", 0, 100, 0},
          {"A.TXT;1", 0, 5, 0}},
         {5, 8100}},
        {"an associated file is left out", {{"A.TXT;1", 0, 5, 0x04}, {"A.TXT;1", 0, 6, 0}}, {6}},
        {"a hidden file is shown by the systems", {{"SECRET;1", 0, 9, 0x01}}, {9}},
        {"records that would cross a sector go to the next one",
         std::vector<ImageWriter::Record>(60, {std::string(30, 'N'), 0, 1, 0}), TreeSizes(60, 1)},
        {"an empty root", {}, {}},
    };
    for (const Case& c : cases) {
        ImageWriter w;
        auto root = w.Directory("", c.files, 2);
        EXPECT_EQ(SizesOf(w.Image(root)), c.sizes) << c.what;
    }
}

TEST(ImageTreeSizes, SameLayoutOtherSizesIsAnotherImage) {
    auto make = [](std::uint32_t moduleSize) {
        ImageWriter w;
        auto modules = w.Directory("MODULES", {{"KDE.MO;1", 0, moduleSize, 0}});
        return w.Image(w.Directory("", {{"LIVECD.SGN;1", 0, 12, 0}, modules}));
    };
    EXPECT_EQ(SizesOf(make(5000)), SizesOf(make(5000)));
    EXPECT_NE(SizesOf(make(5000)), SizesOf(make(5001)));
}

// What a random or damaged file gives: no tree, rather than a tree that matches anything.
TEST(ImageTreeSizes, NotAnImageOrBrokenRecordsGiveNothing) {
    ImageWriter w;
    auto root = w.Directory("", {{"A.TXT;1", 0, 5, 0}});
    const std::vector<unsigned char> good = w.Image(root);
    ASSERT_TRUE(SizesOf(good));

    struct Case {
        const char* what;
        std::size_t at;
        std::vector<unsigned char> bytes;
    };
    const std::size_t rootRecord = 16 * kSector + 156, firstEntry = 18 * kSector + 68;
    const Case cases[] = {
        {"no CD001", 16 * kSector + 1, {'X'}},
        {"a block size of 3000", 16 * kSector + 128, {0xb8, 0x0b}},
        {"a root beyond the end", rootRecord + 2, {0, 0, 0, 0x7f}},
        {"a root of 2 GiB", rootRecord + 10, {0, 0, 0, 0x80}},
        {"a record shorter than its fields", firstEntry, {20}},
        {"a name longer than its record", firstEntry + 32, {200}},
        {"a record past the directory's end", rootRecord + 10, {80, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bad = good;
        std::memcpy(&bad[c.at], c.bytes.data(), c.bytes.size());
        EXPECT_EQ(SizesOf(bad), std::nullopt) << c.what;
    }
    EXPECT_EQ(SizesOf(std::vector<unsigned char>(16 * kSector, 0)), std::nullopt) << "too short";
    // A supplementary descriptor and the terminator, no primary one.
    std::vector<unsigned char> noPrimary = good;
    noPrimary[16 * kSector] = 2;
    EXPECT_EQ(SizesOf(noPrimary), std::nullopt);
}

// Folders that all claim megabytes (read as zeros here, which hold no records): a walk
// stops at 64 MiB of directories in all rather than read an image's worth of them.
TEST(ImageTreeSizes, AllDirectoriesTogetherAreReadUpToALimit) {
    auto sizesWith = [](int folders) {
        ImageWriter w;
        std::vector<ImageWriter::Record> records;
        for (int i = 0; i < folders; ++i)
            records.push_back({std::string(1, static_cast<char>('A' + i)), 1000, 2u << 20, 0x02});
        const std::vector<unsigned char> image = w.Image(w.Directory("", records, 2));
        return ImageTreeSizes([&](std::uint64_t offset, std::size_t n, unsigned char* out) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = offset + i < image.size() ? image[offset + i] : 0;
            return true;
        });
    };
    EXPECT_EQ(sizesWith(20), TreeSizes{}) << "40 MiB";
    EXPECT_EQ(sizesWith(40), std::nullopt) << "80 MiB";
}

} // namespace
} // namespace kelvra::razoviv
