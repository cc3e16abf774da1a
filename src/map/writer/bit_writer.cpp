#include "map/writer/bit_writer.h"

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
    for (int i = 0; i < count; ++i) {
        write_bit(((value >> i) & 1u) != 0);
    }
}

void BitWriter::align() {
    used_ = 0;
}

}  // namespace tarvo::map::writer
