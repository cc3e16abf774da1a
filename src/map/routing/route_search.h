#pragma once

// One routing call that builds its whole graph from the finest level and
// frees it with the search. The map routes over its kept network instead
// (RoadNetwork, NetworkSearch); this one is the plain form every kept route
// is checked against in the tests, and the cost of a call without a kept
// network in the benchmarks. The three steps are separate so that their
// cost can be measured on their own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "map/map_geometry.h"
#include "map/map_level.h"
#include "map/routing/memory_budget.h"
#include "map/routing/nearest_road.h"
#include "map/routing/road_geometry.h"
#include "map/routing/road_graph.h"
#include "map/routing/route_status.h"

namespace tarvo::map {
class TrvMap;
}

namespace tarvo::map::routing {

class RouteSearch {
  public:
    explicit RouteSearch(TrvMap& map, std::size_t memory_limit = MemoryBudget::k_default_limit);

    // Reads the network, attaches the start and the goal, reads the turn
    // restrictions and builds the transitions.
    RouteStatus build(MapPoint from, MapPoint to);
    // Dijkstra over the edges, from the search start to the search goal.
    RouteStatus search();
    // Appends the route in travel order: the nearest road point to the
    // start, every road vertex passed, the nearest road point to the goal.
    RouteStatus trace(std::vector<MapPoint>& route);

    const RoadGraph& graph() const { return graph_; }
    // The path cost of the route found (half the first and the last edge).
    float cost() const;

  private:
    bool walk_roads(const MapLevel& level);
    bool add_road_edge(std::uint32_t from, std::uint32_t to, float length,
                       std::uint32_t subdivision, std::uint32_t road, std::size_t start_vertex,
                       std::size_t end_vertex);
    bool add_edge(std::int32_t source, std::int32_t target, std::int64_t target_number,
                  float length, const NearestRoadTracker& tracker, std::size_t start_vertex,
                  std::size_t end_vertex);
    bool attach_start();
    bool attach_goal();
    bool read_restrictions();
    bool restrict_edges_of(std::int32_t node, const TurnRestriction& restriction);
    bool build_transitions();
    bool add_transition(std::int32_t from, std::int32_t to, float cost, std::int32_t& last);
    bool restricted(const RoadEdge& from, const RoadEdge& to) const;

    TrvMap& map_;
    MemoryBudget budget_;
    RoadGraph graph_;
    RoadMetric metric_{1.0f};
    std::optional<MapLevel> finest_;
    std::uint32_t node_count_ = 0;
    std::int32_t start_node_ = 0;
    std::int32_t goal_node_ = 0;
    std::int32_t search_start_ = 0;  // T
    std::int32_t search_goal_ = 0;   // S
    // Polyline length from the first vertex of the road being read.
    GrowArray<std::uint64_t> along_{budget_};
    NearestRoadTracker start_{{}, true};
    NearestRoadTracker goal_{{}, false};
};

}  // namespace tarvo::map::routing
