#pragma once

// The decoder of one prefix code of a map file, driven by tables: a root
// table of 256 entries indexed by the next 8 bits of the stream, and 256-entry
// sub-tables for codes longer than 8 bits, one level per further byte. A code
// of up to 8 bits is decoded with one lookup.
//
// Serialized code list: u16 count, then per entry a u16 value, a u8 length L
// in bits and the code bits in ceil(L/8) bytes, first bit in bit 0 of the
// first byte. An entry with L = 0 is a code that needs no bits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "map/bit_reader.h"
#include "platform/file_mapping.h"

namespace tarvo::map {

class CodeTable {
  public:
    // Sub-tables of one code beyond this many are refused as damage: a valid
    // code never needs them, and a hostile list must not exhaust memory.
    static constexpr std::size_t k_max_sub_tables = 4096;

    CodeTable();

    // Builds the tables from the code list at `offset`. Gives the offset just
    // after the list, or nothing when the list runs past the end of the bytes
    // (or would need too many sub-tables); the table then decodes 0.
    std::optional<std::size_t> load(platform::ByteView bytes, std::size_t offset);

    // Decodes one value; throws platform::DamagedData when the code runs past
    // the end of the stream. Bit patterns that no entry claims decode as 0
    // without consuming bits.
    std::uint16_t decode(BitReader& reader) const {
        const Entry* table = pool_.data();
        Entry entry = table[reader.peek8()];
        while (entry.sub_table != 0) {
            reader.consume(8);
            table = pool_.data() + static_cast<std::size_t>(entry.sub_table) * 256;
            entry = table[reader.peek8()];
        }
        reader.consume(entry.length);
        return entry.value;
    }

    // The largest value in the code list (0 for an empty list).
    std::uint16_t largest_value() const { return largest_value_; }

  private:
    struct Entry {
        std::uint16_t length = 0;  // bits consumed, 0-8
        std::uint16_t value = 0;
        std::uint32_t sub_table = 0;  // index of a 256-entry block of the pool; 0 = none
    };

    void clear();

    // Block 0 of the pool is the root table; the sub-tables follow.
    std::vector<Entry> pool_;
    std::uint16_t largest_value_ = 0;
};

}  // namespace tarvo::map
