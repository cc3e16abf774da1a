#pragma once

// The bit stream of map objects: bits are laid down least significant first,
// the first bit of a byte being its bit 0, exactly as the map reader takes
// them back.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo::map::writer {

class BitWriter {
  public:
    void write_bit(bool bit);
    // Writes the low `count` bits of `value` (count ≤ 32), bit 0 first.
    void write_bits(std::uint32_t value, int count);
    // Pads with zero bits up to the next byte boundary.
    void align();
    // Appends another stream whole; this one must be on a byte boundary.
    void append(const BitWriter& other);

    std::size_t bit_size() const { return bytes_.size() * 8 - (used_ == 0 ? 0 : 8 - used_); }
    std::size_t byte_size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
    int used_ = 0;  // bits taken in the last byte; 0 = the last byte is full
};

}  // namespace tarvo::map::writer
