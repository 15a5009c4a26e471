// The progress meter with a fake clock, the SHA-256 digest, and the diff header's new size.
#include "common/ProgressMeter.h"
#include "common/Sha256.h"
#include "patch/BsdiffHeader.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvra {
namespace {

TEST(ProgressMeter, PercentSpeedAndTimeLeftFromAGrowingFile) {
    ProgressMeter meter(5.0);
    meter.SetTotal(100'000'000);
    // 10 MB a second for four seconds, sampled twice a second.
    for (int i = 0; i <= 8; ++i)
        meter.Sample(i * 0.5, static_cast<std::uint64_t>(i) * 5'000'000);
    ProgressReading r = meter.Reading();
    EXPECT_EQ(r.done, 40'000'000u);
    ASSERT_TRUE(r.percent);
    EXPECT_EQ(*r.percent, 40);
    ASSERT_TRUE(r.bytesPerSecond);
    EXPECT_NEAR(*r.bytesPerSecond, 10e6, 1.0);
    ASSERT_TRUE(r.secondsLeft);
    EXPECT_NEAR(*r.secondsLeft, 6.0, 1e-6);
    EXPECT_EQ(ProgressText(r), "40 % \xC2\xB7 10.0 MB/s \xC2\xB7 0:06 left");
}

TEST(ProgressMeter, OneStalledLookDoesNotShakeTheSpeed) {
    ProgressMeter meter(5.0);
    meter.SetTotal(1'000'000'000);
    std::uint64_t done = 0;
    for (int i = 0; i < 20; ++i) {
        meter.Sample(i * 0.5, done);
        done += 5'000'000; // 10 MB/s
    }
    // The writer stalls for one look: the last interval alone would read 0 MB/s.
    meter.Sample(10.0, done - 5'000'000);
    ProgressReading r = meter.Reading();
    ASSERT_TRUE(r.bytesPerSecond);
    EXPECT_GT(*r.bytesPerSecond, 8e6);
    EXPECT_LT(*r.bytesPerSecond, 10.5e6);
}

TEST(ProgressMeter, WindowForgetsOldSpeedAndRestartsWhenTheCountGoesBack) {
    ProgressMeter meter(2.0);
    meter.SetTotal(1'000'000'000);
    std::uint64_t done = 0;
    double t = 0;
    for (; t < 10; t += 0.5, done += 50'000'000) // 100 MB/s
        meter.Sample(t, done);
    for (double end = t + 4; t < end; t += 0.5, done += 1'000'000) // 2 MB/s
        meter.Sample(t, done);
    EXPECT_NEAR(*meter.Reading().bytesPerSecond, 2e6, 1.0);

    // A file written anew: the old samples say nothing about the new run.
    meter.Sample(t, 0);
    ProgressReading r = meter.Reading();
    EXPECT_EQ(r.done, 0u);
    EXPECT_FALSE(r.bytesPerSecond);
    EXPECT_FALSE(r.secondsLeft);
}

TEST(ProgressMeter, UnknownPartsAreLeftOut) {
    struct Case {
        std::uint64_t total;
        std::uint64_t secondDone;
        double secondAt;
        std::string text;
    } cases[] = {
        {0, 3'000'000, 1.0, "3.0 MB/s"},         // no total: speed only
        {10'000'000, 0, 1.0, "0 % \xC2\xB7 0.0 MB/s"}, // stalled: no time left
        {10'000'000, 2'000'000, 0.05, "20 %"},   // too short an interval for a speed
        {10'000'000, 20'000'000, 1.0, "100 % \xC2\xB7 20.0 MB/s \xC2\xB7 0:00 left"}, // past total
        {7'200'000'000, 1'000'000, 1.0, "0 % \xC2\xB7 1.0 MB/s \xC2\xB7 1:59:59 left"},
    };
    for (const Case& c : cases) {
        ProgressMeter meter;
        meter.SetTotal(c.total);
        meter.Sample(0.0, 0);
        meter.Sample(c.secondAt, c.secondDone);
        EXPECT_EQ(ProgressText(meter.Reading()), c.text) << c.total << " " << c.secondDone;
    }
    EXPECT_EQ(ProgressText(ProgressMeter().Reading()), "");
}

TEST(Sha256, KnownDigestsAndPiecewiseFeeding) {
    struct Case {
        std::string input;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        Sha256 whole;
        whole.Update(c.input);
        EXPECT_EQ(whole.HexFinal(), c.hex) << c.input.size();
        // Pieces that straddle the 64-byte blocks in every way.
        for (std::size_t piece : {1u, 7u, 63u, 64u, 65u, 4096u}) {
            Sha256 fed;
            for (std::size_t at = 0; at < c.input.size(); at += piece)
                fed.Update(std::string_view(c.input).substr(at, piece));
            EXPECT_EQ(fed.HexFinal(), c.hex) << c.input.size() << " in pieces of " << piece;
        }
    }
    // 55 and 56 bytes: the length fits beside the padding, or needs a block of its own.
    Sha256 a;
    a.Update(std::string(56, 'a'));
    EXPECT_EQ(a.HexFinal(), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
    EXPECT_EQ(Sha256SumLine("ab", "new.iso"), "ab  new.iso");
}

std::string Header(const std::string& magic, std::initializer_list<std::int64_t> sizes) {
    std::string h = magic;
    for (std::int64_t s : sizes) {
        std::uint64_t v = s < 0 ? static_cast<std::uint64_t>(-s) : static_cast<std::uint64_t>(s);
        for (int i = 0; i < 8; ++i)
            h += static_cast<char>((v >> (8 * i)) & 0xFF);
        if (s < 0)
            h.back() = static_cast<char>(h.back() | 0x80);
    }
    return h;
}

TEST(BsdiffHeader, NewSizeFromGoodShortAndCorruptHeaders) {
    struct Case {
        std::string header;
        std::optional<std::uint64_t> size;
    } cases[] = {
        {Header("BSDIFF40", {120, 4000, 734'003'200}), 734'003'200u},
        {Header("BSDIFF40", {120, 4000, 5'000'000'000LL}), 5'000'000'000u}, // past 4 GiB
        {Header("BSDIFF40", {0, 0, 0}), 0u},
        {Header("BSDIFF40", {120, 4000, 734'003'200}).substr(0, 31), std::nullopt}, // short
        {Header("BSDIFF41", {120, 4000, 1000}), std::nullopt},                   // foreign
        {Header("BSDIFF40", {120, 4000, -1000}), std::nullopt},                  // negative
        {Header("BSDIFF40", {-5, 4000, 1000}), std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(patch::BsdiffNewSize(c.header), c.size) << c.header.size();
}

} // namespace
} // namespace kelvra
