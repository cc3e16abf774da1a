#pragma once

// The locations of the input's nodes, kept for the ways that follow them:
// about 12 bytes a node where a sorted sparse array takes 16, in chunks that
// never move, so memory grows with the input and never doubles. Ids in
// ascending order (a sorted file) go into blocks of one base id and 32-bit
// offsets; ids out of order go to a second, plain list, sorted before the
// first lookup.

#include <osmium/osm/location.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tarvo::trvc {

class NodeLocations {
  public:
    void set(std::uint64_t id, osmium::Location location);
    // An undefined location when the id was never set.
    osmium::Location get(std::uint64_t id) const;
    std::size_t size() const { return count_ + unordered_.size(); }

  private:
    static constexpr std::size_t k_chunk_bits = 16;
    static constexpr std::size_t k_chunk = std::size_t{1} << k_chunk_bits;
    static constexpr std::size_t k_block = 128;

    struct Block {
        std::uint64_t base;   // the id of its first entry
        std::uint64_t first;  // the index of its first entry
    };
    template <class T>
    struct Chunks {
        std::vector<std::unique_ptr<T[]>> chunks;
        T& operator[](std::size_t i) { return chunks[i >> k_chunk_bits][i & (k_chunk - 1)]; }
        const T& operator[](std::size_t i) const {
            return chunks[i >> k_chunk_bits][i & (k_chunk - 1)];
        }
        void grow_to(std::size_t n) {
            while (chunks.size() * k_chunk < n) {
                chunks.push_back(std::make_unique<T[]>(k_chunk));
            }
        }
    };

    Chunks<std::uint32_t> offsets_;
    Chunks<osmium::Location> locations_;
    std::size_t count_ = 0;
    std::vector<Block> blocks_;
    std::uint64_t last_id_ = 0;
    mutable std::size_t last_block_ = 0;
    mutable std::vector<std::pair<std::uint64_t, osmium::Location>> unordered_;
    mutable bool unordered_sorted_ = true;
};

}  // namespace tarvo::trvc
