#pragma once

// A bit stream over the bytes of a map file. Bits are taken least
// significant first: the first bit read from a byte is its bit 0, and a
// value of n bits has the first bit read as its bit 0.
//
// Every read is checked against the end of the bytes: a read that would pass
// it throws platform::DamagedData, which the object walk catches and reports
// as damage. Look-ahead for prefix codes sees zeros beyond the end.

#include <cstddef>
#include <cstdint>

#include "platform/file_mapping.h"

namespace tarvo::map {

class BitReader {
  public:
    BitReader() = default;
    BitReader(platform::ByteView bytes, std::size_t byte_offset)
        : data_(bytes.data()), size_(bytes.size()), byte_(byte_offset) {
        if (byte_ > size_) {
            throw platform::DamagedData();
        }
    }

    std::size_t byte_offset() const { return byte_; }
    unsigned bit_position() const { return bit_; }
    // Bits between the reading position and the end of the bytes.
    std::size_t bits_left() const { return (size_ - byte_) * 8 - bit_; }

    bool read_bit() {
        if (byte_ >= size_) {
            throw platform::DamagedData();
        }
        const bool bit = ((data_[byte_] >> bit_) & 1u) != 0;
        if (++bit_ == 8) {
            bit_ = 0;
            ++byte_;
        }
        return bit;
    }

    // n is 0 to 32.
    std::uint32_t read(unsigned n) {
        if (n == 0) {
            return 0;
        }
        if (n > 32 || n > bits_left()) {
            throw platform::DamagedData();
        }
        const std::uint64_t word = load_word(byte_) >> bit_;
        const std::uint64_t mask = (std::uint64_t{1} << n) - 1;
        advance(n);
        return static_cast<std::uint32_t>(word & mask);
    }

    void skip(std::size_t n) {
        if (n > bits_left()) {
            throw platform::DamagedData();
        }
        advance(n);
    }

    // To the start of the next byte unless already at the start of one.
    void align() {
        if (bit_ != 0) {
            bit_ = 0;
            ++byte_;
        }
    }

    // The next 8 bits without consuming them; bytes beyond the end read as 0.
    std::uint32_t peek8() const {
        std::uint32_t word = 0;
        if (byte_ < size_) {
            word = data_[byte_];
            if (byte_ + 1 < size_) {
                word |= static_cast<std::uint32_t>(data_[byte_ + 1]) << 8;
            }
        }
        return (word >> bit_) & 0xFFu;
    }

    // Consumes n bits that a look-ahead has already seen.
    void consume(std::size_t n) { skip(n); }

  private:
    // Up to 8 bytes from `offset`, zeros beyond the end.
    std::uint64_t load_word(std::size_t offset) const {
        std::uint64_t word = 0;
        const std::size_t available = size_ - offset;
        const std::size_t count = available < 8 ? available : 8;
        for (std::size_t i = 0; i < count; ++i) {
            word |= static_cast<std::uint64_t>(data_[offset + i]) << (8 * i);
        }
        return word;
    }

    void advance(std::size_t n) {
        const std::size_t position = bit_ + n;
        byte_ += position / 8;
        bit_ = static_cast<unsigned>(position % 8);
    }

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t byte_ = 0;
    unsigned bit_ = 0;
};

}  // namespace tarvo::map
