#pragma once

// The search's binary min-heap of edges ordered by their search distance.
// Each edge keeps its own position in the heap, so that a shorter distance
// moves it up without a search.
//
// Where an edge's distance and position live is up to the search: `Slots`
// gives `float distance(std::int32_t edge) const` and
// `std::int32_t& position(std::int32_t edge)`. Both searches pop edges of
// equal distance in the same order, so that they choose the same route.

#include <cstddef>
#include <cstdint>

#include "map/routing/memory_budget.h"
#include "map/routing/road_graph.h"

namespace tarvo::map::routing {

template <class Slots>
class EdgeHeap {
  public:
    EdgeHeap(Slots slots, MemoryBudget& budget) : slots_(slots), items_(budget) {}

    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    // False when the heap cannot grow.
    bool push(std::int32_t edge) {
        if (!items_.push_back(edge)) {
            return false;
        }
        slots_.position(edge) = static_cast<std::int32_t>(items_.size() - 1);
        sift_up(items_.size() - 1);
        return true;
    }
    std::int32_t pop() {
        const std::int32_t top = items_[0];
        const std::int32_t last = items_.back();
        items_.pop_back();
        slots_.position(top) = k_none;
        if (!items_.empty()) {
            place(0, last);
            sift_down(0);
        }
        return top;
    }
    // The edge's distance has become smaller; it must be in the heap.
    void move_up(std::int32_t edge) { sift_up(static_cast<std::size_t>(slots_.position(edge))); }

  private:
    float key(std::size_t position) const { return slots_.distance(items_[position]); }

    void place(std::size_t position, std::int32_t edge) {
        items_[position] = edge;
        slots_.position(edge) = static_cast<std::int32_t>(position);
    }

    void sift_up(std::size_t position) {
        const std::int32_t edge = items_[position];
        const float distance = slots_.distance(edge);
        while (position > 0) {
            const std::size_t parent = (position - 1) / 2;
            if (!(distance < key(parent))) {
                break;
            }
            place(position, items_[parent]);
            position = parent;
        }
        place(position, edge);
    }

    void sift_down(std::size_t position) {
        const std::int32_t edge = items_[position];
        const float distance = slots_.distance(edge);
        const std::size_t count = items_.size();
        for (;;) {
            std::size_t child = 2 * position + 1;
            if (child >= count) {
                break;
            }
            if (child + 1 < count && key(child + 1) < key(child)) {
                ++child;
            }
            if (!(key(child) < distance)) {
                break;
            }
            place(position, items_[child]);
            position = child;
        }
        place(position, edge);
    }

    Slots slots_;
    GrowArray<std::int32_t> items_;
};

}  // namespace tarvo::map::routing
