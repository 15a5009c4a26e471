#pragma once
// SHA-256, fed in pieces as a file is read once; the digest proves a written image.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

class Sha256 {
  public:
    Sha256();
    void Update(const void* data, std::size_t size);
    void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
    // Ends the hash; the object must be reset before it is fed again.
    std::array<std::uint8_t, 32> Final();
    // Final() as 64 lower-case hex digits.
    std::string HexFinal();
    void Reset();

  private:
    void Block(const std::uint8_t* p);
    std::uint32_t h_[8];
    std::uint8_t buffer_[64];
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

// The line that sha256sum reads back: "<64 hex>  <file name>".
std::string Sha256SumLine(const std::string& hex, const std::string& fileName);

} // namespace kelvra
