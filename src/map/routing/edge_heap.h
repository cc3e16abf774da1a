#pragma once

// The search's binary min-heap of edges ordered by their search distance.
// Each edge keeps its own position in the heap, so that a shorter distance
// moves it up without a search.

#include <cstdint>

#include "map/routing/road_graph.h"

namespace tarvo::map::routing {

class EdgeHeap {
  public:
    EdgeHeap(GrowArray<RoadEdge>& edges, MemoryBudget& budget) : edges_(edges), items_(budget) {}

    bool empty() const { return items_.empty(); }
    // False when the heap cannot grow.
    bool push(std::int32_t edge);
    std::int32_t pop();
    // The edge's distance has become smaller.
    void move_up(std::int32_t edge) { sift_up(edges_[edge].heap_position); }

  private:
    float key(std::size_t position) const { return edges_[items_[position]].distance; }
    void place(std::size_t position, std::int32_t edge);
    void sift_up(std::size_t position);
    void sift_down(std::size_t position);

    GrowArray<RoadEdge>& edges_;
    GrowArray<std::int32_t> items_;
};

}  // namespace tarvo::map::routing
