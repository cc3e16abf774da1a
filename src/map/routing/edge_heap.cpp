/*
 * Keeps edges in an array as a binary heap with the smallest distance at index 0. Adding sifts the
 * new edge up from the end; removing moves the last edge to the root and sifts it down. Every move
 * updates the array and the edge's heap_position together.
 */
#include "map/routing/edge_heap.h"

namespace tarvo::map::routing {

bool EdgeHeap::push(std::int32_t edge) {
    if (!items_.push_back(edge)) {
        return false;
    }
    edges_[edge].heap_position = static_cast<std::int32_t>(items_.size() - 1);
    sift_up(items_.size() - 1);
    return true;
}

std::int32_t EdgeHeap::pop() {
    const std::int32_t top = items_[0];
    const std::int32_t last = items_.back();
    items_.pop_back();
    edges_[top].heap_position = k_none;
    // With a single edge, top and last are the same, and skipping this leaves its position at
    // k_none.
    if (!items_.empty()) {
        place(0, last);
        sift_down(0);
    }
    return top;
}

void EdgeHeap::place(std::size_t position, std::int32_t edge) {
    items_[position] = edge;
    edges_[edge].heap_position = static_cast<std::int32_t>(position);
}

void EdgeHeap::sift_up(std::size_t position) {
    const std::int32_t edge = items_[position];
    const float distance = edges_[edge].distance;
    while (position > 0) {
        // Positions 3 and 4 both have parent 1.
        const std::size_t parent = (position - 1) / 2;
        if (!(distance < key(parent))) {
            break;
        }
        place(position, items_[parent]);
        position = parent;
    }
    place(position, edge);
}

void EdgeHeap::sift_down(std::size_t position) {
    const std::int32_t edge = items_[position];
    const float distance = edges_[edge].distance;
    const std::size_t count = items_.size();
    for (;;) {
        std::size_t child = 2 * position + 1;
        if (child >= count) {
            break;
        }
        // On a tie the left child is taken, which keeps the order repeatable.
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

}  // namespace tarvo::map::routing
