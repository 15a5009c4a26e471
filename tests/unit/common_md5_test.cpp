// MD5 against the reference values, whole and fed in pieces.
#include "common/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvra {
namespace {

// One input and its digest as lower-case hex, compared as a plain string against HexFinal.
struct Vector {
    std::string input;
    const char* hex;
};

// The test suite of RFC 1321, and lengths around the padding's edges (one and two blocks of
// padding), whose values md5sum gave.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
    {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
    {std::string(63, 'x'), "7dc2ca208106a2f703567bdff99d8981"},
    {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    {std::string(65, 'x'), "1bc932052302d074bdec39795fe00cf6"},
    {std::string(119, 'x'), "ab347a5f68c8a443cfcddc633f12c24f"},
    {std::string(120, 'x'), "fb98667f98096de92620b64f46e1c5b5"},
    {std::string(128, 'x'), "d69cb61a6ee87200676eb0d4b90edbcb"},
};

// Each vector gets a fresh Md5 fed in one Update call. The trace shows only the length, since some
// inputs are long runs of one letter.
TEST(Md5, ReferenceValuesWhole) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.input.size());
        Md5 md5;
        md5.Update(v.input);
        EXPECT_EQ(md5.HexFinal(), v.hex);
    }
}

// Any buffering inside Update, across the 64-byte block boundary, must give the same digest as a
// single Update of the whole input.
TEST(Md5, PiecesGiveTheSameDigestWhereverTheInputIsCut) {
    for (const Vector& v : kVectors) {
        for (std::size_t piece : {1u, 3u, 7u, 63u, 64u, 65u}) {
            SCOPED_TRACE(testing::Message() << v.input.size() << " bytes in pieces of " << piece);
            Md5 md5;
            // substr clips the last piece, so lengths that are not a multiple of piece still end
            // exactly. An empty input makes no Update call at all.
            for (std::size_t at = 0; at < v.input.size(); at += piece)
                md5.Update(v.input.substr(at, piece));
            EXPECT_EQ(md5.HexFinal(), v.hex);
        }
        // One cut at every position: a buffered head followed by a long tail.
        for (std::size_t cut = 0; cut <= v.input.size(); ++cut) {
            Md5 md5;
            md5.Update(v.input.substr(0, cut));
            md5.Update(v.input.substr(cut));
            // ASSERT stops at the first bad cut, so one fault gives one message instead of one per
            // position.
            ASSERT_EQ(md5.HexFinal(), v.hex) << v.input.size() << " cut at " << cut;
        }
    }
}

// A thousand chunks of 1000 bytes make a million bytes. Reset after HexFinal must leave the object
// as good as new, because the second digest must equal the fresh-object value for "abc" in
// kVectors.
TEST(Md5, MillionBytesAndResetForAnotherFile) {
    Md5 md5;
    const std::string chunk(1000, 'a');
    for (int i = 0; i < 1000; ++i)
        md5.Update(chunk);
    EXPECT_EQ(md5.HexFinal(), "7707d6ae4e027c70eea2a935c2296f21");
    md5.Reset();
    md5.Update("abc");
    EXPECT_EQ(md5.HexFinal(), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
} // namespace kelvra
