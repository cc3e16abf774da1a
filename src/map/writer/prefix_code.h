#pragma once

// One of the ten prefix codes of a map file: a canonical Huffman code built
// from the symbol counts of the map itself, with a limit on the code length
// so that the reader's nested tables stay shallow.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/writer/bit_writer.h"

namespace tarvo::map::writer {

// How often each 16-bit value occurs; values never seen are left out of the
// code. A code uses few of the 65536 values, mostly close together, so the
// counts are kept in pages of 256 values made on first use: the ten codes of
// a map take a fraction of the five megabytes ten full tables would.
class SymbolCounts {
  public:
    void add(std::uint16_t value, std::uint64_t times = 1) {
        std::unique_ptr<Page>& page = pages_[value >> 8];
        if (!page) {
            page = std::make_unique<Page>();
        }
        (*page)[value & 0xFF] += times;
    }
    std::uint64_t count(std::uint16_t value) const {
        const std::unique_ptr<Page>& page = pages_[value >> 8];
        return page ? (*page)[value & 0xFF] : 0;
    }

  private:
    using Page = std::array<std::uint64_t, 256>;
    std::array<std::unique_ptr<Page>, 256> pages_;
};

struct CodeEntry {
    std::uint16_t value = 0;
    std::uint8_t length = 0;  // bits; 0 only for the single entry of a one-value code
    std::uint32_t bits = 0;   // the code in reading order: its first bit is bit 0
};

class PrefixCode {
  public:
    static constexpr int k_default_length_limit = 16;

    static PrefixCode build(const SymbolCounts& counts, int length_limit = k_default_length_limit);

    // Entries in canonical order (by length, then by value).
    const std::vector<CodeEntry>& entries() const { return entries_; }
    bool contains(std::uint16_t value) const { return !index_.empty() && index_[value] >= 0; }
    const CodeEntry& entry(std::uint16_t value) const { return entries_[index_[value]]; }

    // The value must be part of the code.
    void write(BitWriter& out, std::uint16_t value) const;
    // Bits one occurrence of the value costs.
    int cost(std::uint16_t value) const { return entry(value).length; }

    // The serialized form of the code section: count, then value, length and
    // the code bits in whole bytes for each entry.
    std::vector<std::uint8_t> serialize() const;

  private:
    std::vector<CodeEntry> entries_;
    // Entry of each value, −1 = none; empty for an empty code.
    std::vector<std::int32_t> index_;
};

}  // namespace tarvo::map::writer
