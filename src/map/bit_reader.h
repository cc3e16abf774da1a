#pragma once

// A bit stream over the bytes of a map file. Bits are taken least
// significant first: the first bit read from a byte is its bit 0, and a
// value of n bits has the first bit read as its bit 0.
//
// Every read is checked against the end of the bytes: a read that would pass
// it throws platform::DamagedData, which the object walk catches and reports
// as damage. Look-ahead for prefix codes sees zeros beyond the end.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/file_mapping.h"

namespace tarvo::map {

class BitReader {
  public:
    BitReader() = default;
    BitReader(platform::ByteView bytes, std::size_t byte_offset)
        : data_(bytes.data()), size_(bytes.size()), next_byte_(byte_offset) {
        if (byte_offset > size_) {
            throw platform::DamagedData();
        }
    }

    std::size_t byte_offset() const { return position() / 8; }
    unsigned bit_position() const { return static_cast<unsigned>(position() % 8); }
    // Bits between the reading position and the end of the bytes.
    std::size_t bits_left() const { return (size_ - next_byte_) * 8 + buffered_; }

    bool read_bit() { return read(1) != 0; }

    // n is 0 to 32.
    std::uint32_t read(unsigned n) {
        if (n > buffered_ || n > 32) {
            if (n > 32 || n > bits_left()) {
                throw platform::DamagedData();
            }
            refill();
        }
        const auto value = static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << n) - 1));
        drop(n);
        return value;
    }

    void skip(std::size_t n) {
        if (n <= buffered_) {
            drop(static_cast<unsigned>(n));
            return;
        }
        if (n > bits_left()) {
            throw platform::DamagedData();
        }
        const std::size_t target = position() + n;
        next_byte_ = target / 8;
        buffer_ = 0;
        buffered_ = 0;
        refill();
        drop(static_cast<unsigned>(target % 8));
    }

    // To the start of the next byte unless already at the start of one.
    void align() { drop(static_cast<unsigned>(buffered_ % 8)); }

    // The next 8 bits without consuming them; bytes beyond the end read as 0.
    std::uint32_t peek8() {
        if (buffered_ < 8) {
            refill();
        }
        return static_cast<std::uint32_t>(buffer_ & 0xFFu);
    }

    // Consumes n bits that a look-ahead has already seen.
    void consume(std::size_t n) { skip(n); }

  private:
    // Bits are taken from a 64-bit buffer filled a word at a time, so a
    // prefix code costs a table lookup and a shift, not a fresh load from
    // the bytes for every few bits.
    std::size_t position() const { return next_byte_ * 8 - buffered_; }

    void drop(unsigned n) {
        buffer_ >>= n;
        buffered_ -= n;
    }

    // At least 56 bits (at most 63), or all that is left. Bits above those
    // counted are either zero or the very bits that follow, so a later fill
    // may OR the same bytes in again. Kept out of line: it runs once every
    // few bytes, and inlined into code that reads a small array GCC warns
    // about the word load it proves unreachable only at run time.
    [[gnu::noinline]] void refill() {
        if (size_ - next_byte_ >= 8 && std::endian::native == std::endian::little) {
            std::uint64_t word;
            std::memcpy(&word, data_ + next_byte_, 8);
            buffer_ |= word << buffered_;
            const std::size_t bytes = (63 - buffered_) / 8;
            next_byte_ += bytes;
            buffered_ += bytes * 8;
            return;
        }
        while (buffered_ < 56 && next_byte_ < size_) {
            buffer_ |= std::uint64_t{data_[next_byte_++]} << buffered_;
            buffered_ += 8;
        }
    }

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t next_byte_ = 0;  // the first byte not yet in the buffer
    std::uint64_t buffer_ = 0;   // the next `buffered_` bits, first in bit 0
    // Not an `unsigned`: the decoder stores vertices and node numbers as
    // 32-bit integers, which may alias one, and the count would go back to
    // memory after every store.
    std::size_t buffered_ = 0;
};

}  // namespace tarvo::map
