#pragma once

// The graph of one routing call: the map's road nodes plus a start and a goal
// node, directed edges along the road objects, and transitions between edges
// (the search runs over edges so that turn restrictions, which name a pair of
// edges, can be honoured). Lists inside the graph are indices; -1 ends a list.

#include <cstdint>

#include "map/map_level.h"
#include "map/routing/memory_budget.h"
#include "map/turn_restriction.h"

namespace tarvo::map::routing {

inline constexpr std::int32_t k_none = -1;

struct RoadNode {
    std::int64_t number = 0;  // as met in the file; -1 start, -2 goal
    // The number restrictions are matched with: the node's own for road
    // nodes, the road node behind the start and ahead of the goal.
    std::int64_t second_number = 0;
    std::int32_t first_edge = k_none;
};

// A turn restriction of the file attached to the edge it starts on.
struct EdgeRestriction {
    TurnRestriction record;
    std::int32_t next = k_none;  // next restriction of the same edge
};

struct RoadEdge {
    std::int32_t heap_position = k_none;
    std::int64_t target_number = 0;
    std::int64_t source_number = 0;
    std::int32_t target = k_none;     // node index
    std::int32_t next_edge = k_none;  // of the same source node
    float length = 0;                 // map units
    std::uint32_t subdivision = 0;    // index into the graph's subdivision list
    std::uint32_t road = 0;           // file offset of the road object
    std::uint16_t start_vertex = 0;
    std::uint16_t end_vertex = 0;
    std::int32_t first_restriction = k_none;
    float distance = -1;  // search distance; -1 = not reached yet
    std::int32_t predecessor = k_none;
    std::int32_t reached_by = k_none;  // transition
    std::int32_t first_transition = k_none;
};

struct Transition {
    std::int32_t edge = k_none;  // the edge reached
    std::int32_t next = k_none;  // next transition of the same edge
    float cost = 0;
};

struct RoadGraph {
    explicit RoadGraph(MemoryBudget& budget)
        : nodes(budget),
          edges(budget),
          transitions(budget),
          restrictions(budget),
          subdivisions(budget) {}

    GrowArray<RoadNode> nodes;
    GrowArray<RoadEdge> edges;
    GrowArray<Transition> transitions;
    GrowArray<EdgeRestriction> restrictions;
    GrowArray<Subdivision> subdivisions;  // where the edges' road objects live
};

}  // namespace tarvo::map::routing
