/*
 * Packs bits into a growing byte vector, with used_ marking the next free bit of the last byte; at
 * 0 the next write opens a new byte.
 */
#include "map/writer/bit_writer.h"

#include <algorithm>

namespace tarvo::map::writer {

void BitWriter::write_bit(bool bit) {
    if (used_ == 0) {
        bytes_.push_back(0);
    }
    if (bit) {
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (1u << used_));
    }
    used_ = (used_ + 1) & 7;
}

void BitWriter::write_bits(std::uint32_t value, int count) {
    // As many bits at once as the last byte has room for.
    while (count > 0) {
        if (used_ == 0) {
            bytes_.push_back(0);
        }
        // Writing the 5 bits of 22 (10110) with 6 bits used puts the low 2 bits (10) into this
        // byte and leaves 5 (101) for the next.
        const int n = std::min(8 - used_, count);
        const std::uint32_t part = value & ((1u << n) - 1u);
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (part << used_));
        value = n < 32 ? value >> n : 0;
        count -= n;
        used_ = (used_ + n) & 7;
    }
}

void BitWriter::align() {
    // Bytes are pushed as zero, so the bits passed over are already zero.
    used_ = 0;
}

void BitWriter::append(const BitWriter& other) {
    bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
    // The copied last byte may be part full; taking over its position lets writing go on inside
    // it.
    used_ = other.used_;
}

}  // namespace tarvo::map::writer
