#pragma once
// MD5, fed in pieces like Sha256: some publishers still give only an MD5 list for an image.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

class Md5 {
  public:
    Md5();
    void Update(const void* data, std::size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    // Ends the hash; the object must be reset before it is fed again.
    std::array<std::uint8_t, 16> Final();
    // Final() as 32 lower-case hex digits.
    std::string HexFinal();
    void Reset();

  private:
    void Blocks(const std::uint8_t* p, std::size_t blocks);
    std::uint32_t h_[4];
    std::uint8_t buffer_[64];
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

} // namespace kelvra
