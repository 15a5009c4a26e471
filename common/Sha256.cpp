/*
 * Computes SHA-256 incrementally. Update gathers input into 64-byte blocks and hands whole blocks
 * either to the portable Block or, on x86 processors that report the SHA instructions, to
 * BlocksWithShaExtensions; both update the same eight-word state h_. Final feeds the padding and
 * the bit length through Update itself and then reads the digest out of h_, which leaves the state
 * finished until Reset.
 */
#include "common/Sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
// Only x86 builds get the hardware path; elsewhere every block goes through Block.
#define KELVRA_SHA_EXTENSIONS 1
#endif

namespace kelvra {

namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
    0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
    0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
    0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

// n must lie between 1 and 31, where both shifts are defined; every call here passes such a
// constant.
inline std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

#ifdef KELVRA_SHA_EXTENSIONS
// The processor's SHA instructions hash several times faster than the portable rounds, which
// matters when a whole image is read back at disk speed.
bool HasShaExtensions() {
    // The static lambda runs once, on first use, so the processor is queried a single time per
    // process.
    static const bool has = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
            return false;
        const bool sha = (b >> 29) & 1;
        if (!__get_cpuid(1, &a, &b, &c, &d))
            return false;
        const bool sse41 = (c >> 19) & 1, ssse3 = (c >> 9) & 1;
        // The hardware routine uses SHA, SSE4.1 and SSSE3 instructions, so all three flags must be
        // present.
        return sha && sse41 && ssse3;
    }();
    return has;
}

// The target attribute lets this one function use those instructions without the rest of the file
// needing them. It may run only after HasShaExtensions has returned true.
__attribute__((target("sha,sse4.1,ssse3"))) void BlocksWithShaExtensions(
    std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The rounds instruction takes the state as the two halves abef and cdgh. The shuffle, align
    // and blend steps here rebuild that split from h_'s eight words, and the two stores after the
    // loop undo it.
    __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i efgh =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefSaved = abef, cdghSaved = cdgh;
        __m128i w[4];
        // Sixteen groups of four rounds make the 64 rounds. w is a ring of four vectors holding
        // the last 16 schedule words, and from the fifth group on, each vector is replaced by the
        // next four words, made from the previous ones.
        for (int group = 0; group < 16; ++group) {
            __m128i& words = w[group & 3];
            if (group < 4) {
                words = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)),
                    byteSwap);
            } else {
                const __m128i& last = w[(group - 1) & 3];
                __m128i next = _mm_sha256msg1_epu32(words, w[(group - 3) & 3]);
                next = _mm_add_epi32(next, _mm_alignr_epi8(last, w[(group - 2) & 3], 4));
                words = _mm_sha256msg2_epu32(next, last);
            }
            __m128i message = _mm_add_epi32(
                words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound + 4 * group)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            // Each rnds2 performs two rounds using the low two words of message; the shuffle
            // brings the upper two words down for the next pair.
            message = _mm_shuffle_epi32(message, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
        }
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}
#endif

} // namespace

Sha256::Sha256() { Reset(); }

void Sha256::Reset() {
    static constexpr std::uint32_t kStart[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(h_, kStart, sizeof h_);
    buffered_ = 0;
    length_ = 0;
}

// Portable compression of one 64-byte block: the block is read as big-endian words, the schedule
// is grown to 64 words, 64 rounds are run, and the working variables are then added to h_.
void Sha256::Block(const std::uint8_t* p) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t(p[4 * i]) << 24) | (std::uint32_t(p[4 * i + 1]) << 16) |
               (std::uint32_t(p[4 * i + 2]) << 8) | std::uint32_t(p[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6],
                  h = h_[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 =
            h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 =
            (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    h_[5] += f;
    h_[6] += g;
    h_[7] += h;
}

void Sha256::Update(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    length_ += size;
    // Bytes left over from the previous call are completed first; if this call does not fill the
    // buffer, everything stays there and no block runs.
    if (buffered_ > 0) {
        const std::size_t take = std::min(size, sizeof buffer_ - buffered_);
        std::memcpy(buffer_ + buffered_, p, take);
        buffered_ += take;
        p += take;
        size -= take;
        if (buffered_ < sizeof buffer_)
            return;
        Block(buffer_);
        buffered_ = 0;
    }
#ifdef KELVRA_SHA_EXTENSIONS
    // Whole blocks are hashed straight from the caller's memory, so the portable loop afterwards
    // sees fewer than 64 bytes.
    if (size >= 64 && HasShaExtensions()) {
        BlocksWithShaExtensions(h_, p, size / 64);
        p += size / 64 * 64;
        size %= 64;
    }
#endif
    for (; size >= 64; p += 64, size -= 64)
        Block(p);
    std::memcpy(buffer_, p, size);
    buffered_ = size;
}

std::array<std::uint8_t, 32> Sha256::Final() {
    // The bit count is taken before padding, because the Update calls below also add to length_.
    const std::uint64_t bits = length_ * 8;
    const std::uint8_t pad = 0x80;
    Update(&pad, 1);
    const std::uint8_t zero[64] = {};
    // Pads so that the length lands in a block's last 8 bytes. After 3 bytes, the pad byte makes 4
    // buffered and 52 zeros make 56. After 60 bytes, the 61 buffered take 59 zeros and reach 56 in
    // a second block.
    Update(zero, (buffered_ <= 56 ? 56 - buffered_ : 120 - buffered_));
    std::uint8_t tail[8];
    for (int i = 0; i < 8; ++i)
        tail[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Update(tail, 8);
    std::array<std::uint8_t, 32> digest{};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<std::uint8_t>(h_[i] >> (24 - 8 * j));
    return digest;
}

std::string Sha256::HexFinal() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : Final()) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

std::string Sha256SumLine(const std::string& hex, const std::string& fileName) {
    return hex + "  " + fileName;
}

} // namespace kelvra
