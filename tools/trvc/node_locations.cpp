/*
 * Keeps node locations by id and finds them again for the ways. An id above the last one is
 * appended to the newest block, any other goes to the plain list. A lookup searches the blocks
 * first, then the list, and gives an undefined location when both fail. Although get is const, it
 * moves the cached block and may sort the list, so threads that share a store need a lock of their
 * own.
 */
#include "trvc/node_locations.h"

#include <algorithm>

namespace tarvo::trvc {

void NodeLocations::set(std::uint64_t id, osmium::Location location) {
    // An id equal to the last one lands in the list too; since the blocks are searched first, its
    // earlier location wins.
    if (count_ != 0 && id <= last_id_) {
        unordered_.emplace_back(id, location);
        unordered_sorted_ = false;
        return;
    }
    // The third test keeps offsets within 32 bits: with base 100, id 4294967395 still fits and
    // 4294967396 starts a block.
    const bool new_block = blocks_.empty() || count_ - blocks_.back().first >= k_block ||
                           id - blocks_.back().base > UINT32_MAX;
    if (new_block) {
        blocks_.push_back({id, count_});
    }
    offsets_.grow_to(count_ + 1);
    locations_.grow_to(count_ + 1);
    offsets_[count_] = static_cast<std::uint32_t>(id - blocks_.back().base);
    locations_[count_] = location;
    ++count_;
    last_id_ = id;
}

osmium::Location NodeLocations::get(std::uint64_t id) const {
    // The nodes of a way mostly have ids close together: the block of the
    // last lookup is tried before a search over all blocks.
    auto block = blocks_.begin() + static_cast<std::ptrdiff_t>(last_block_);
    const bool in_last = block != blocks_.end() && block->base <= id &&
                         (block + 1 == blocks_.end() || id < (block + 1)->base);
    if (in_last) {
        ++block;
    } else {
        // This finds the first block that starts after the id, so the one before it is the
        // candidate: with bases 10 and 500, id 300 is sought in the first as offset 290.
        block = std::upper_bound(blocks_.begin(), blocks_.end(), id,
                                 [](std::uint64_t v, const Block& b) { return v < b.base; });
        last_block_ =
            block == blocks_.begin() ? 0 : static_cast<std::size_t>(block - blocks_.begin()) - 1;
    }
    if (block != blocks_.begin()) {
        const Block& b = *std::prev(block);
        const std::uint64_t end = block == blocks_.end() ? count_ : block->first;
        const std::uint64_t offset = id - b.base;
        if (offset <= UINT32_MAX) {
            std::uint64_t lo = b.first;
            std::uint64_t hi = end;
            while (lo < hi) {
                const std::uint64_t mid = (lo + hi) / 2;
                if (offsets_[mid] < offset) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            if (lo < end && offsets_[lo] == offset) {
                return locations_[lo];
            }
        }
    }
    if (unordered_.empty()) {
        return osmium::Location{};
    }
    if (!unordered_sorted_) {
        std::sort(unordered_.begin(), unordered_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        unordered_sorted_ = true;
    }
    const auto it = std::lower_bound(unordered_.begin(), unordered_.end(), id,
                                     [](const auto& e, std::uint64_t v) { return e.first < v; });
    return it != unordered_.end() && it->first == id ? it->second : osmium::Location{};
}

}  // namespace tarvo::trvc
