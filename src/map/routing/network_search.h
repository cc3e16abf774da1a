#pragma once

// One route over a kept road network: the start and the goal are attached to
// their nearest road segments by a handful of edges of their own, and the
// search runs over the network's edges plus those, stopping when it reaches
// the goal. The search's arrays stay with it from one route to the next;
// a generation stamp tells which entries belong to the current route, so
// that a short route does not pay for clearing the whole network.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/map_geometry.h"
#include "map/routing/edge_heap.h"
#include "map/routing/memory_budget.h"
#include "map/routing/nearest_road.h"
#include "map/routing/road_network.h"
#include "map/routing/route_status.h"

namespace tarvo::map {
class TrvMap;
}

namespace tarvo::map::routing {

class NetworkSearch {
  public:
    explicit NetworkSearch(const RoadNetwork& network,
                           std::size_t memory_limit = MemoryBudget::k_default_limit);

    // Appends the route to `route` as a call that builds its own graph
    // would: the nearest road point to `from`, every road vertex passed, the
    // nearest road point to `to`. `route` is untouched unless found.
    RouteStatus find(TrvMap& map, MapPoint from, MapPoint to, std::vector<MapPoint>& route);

    // The path cost of the last route found (half the first and the last edge).
    float cost() const { return distance(search_goal()); }

  private:
    // An edge of this route only: from the start to a road node, or from a
    // road node to the goal.
    struct EndEdge {
        std::int64_t source = 0;  // road node, or the start
        std::int64_t target = 0;  // road node, or the goal
        std::uint32_t target_number = 0;
        float length = 0;
        std::uint32_t subdivision = 0;
        std::uint32_t road = 0;
        std::uint16_t start_vertex = 0;
        std::uint16_t end_vertex = 0;
        std::int32_t first_ban = k_none;
    };

    static constexpr int k_end_edges = 4;  // two for the start, two for the goal

    RouteStatus attach(TrvMap& map, MapPoint query, NearestRoadTracker& tracker);
    void attach_start();
    void attach_goal();
    bool bind_start_restrictions();
    RouteStatus search();
    RouteStatus trace(TrvMap& map, std::vector<MapPoint>& route) const;
    bool prepare();

    std::int32_t start_edge(int i) const { return road_edges_ + i; }
    std::int32_t goal_edge(int i) const { return road_edges_ + 2 + i; }
    std::int32_t search_start() const { return road_edges_ + k_end_edges; }     // T
    std::int32_t search_goal() const { return road_edges_ + k_end_edges + 1; }  // S
    bool is_end_edge(std::int32_t e) const { return e >= road_edges_ && e < search_start(); }
    const EndEdge& end_edge(std::int32_t e) const { return ends_[e - road_edges_]; }

    // The search state of an edge, valid only when stamped with this route.
    bool reached(std::int32_t e) const { return stamp_[e] == generation_; }
    float distance(std::int32_t e) const { return reached(e) ? distance_[e] : -1.0f; }
    void reach(std::int32_t e, float distance, std::int32_t predecessor);
    bool relax(std::int32_t from, std::int32_t to, float candidate);
    // Turns the restrictions bound to `from` forbid onto (road, target number).
    bool banned(std::int32_t from, std::uint32_t road, std::uint32_t target_number) const;

    // The search state lives in arrays of its own, kept from one route to
    // the next.
    struct Slots {
        GrowArray<float>* distances;
        GrowArray<std::int32_t>* positions;
        float distance(std::int32_t e) const { return (*distances)[e]; }
        std::int32_t& position(std::int32_t e) { return (*positions)[e]; }
    };

    const RoadNetwork& network_;
    MemoryBudget budget_;
    std::int32_t road_edges_ = 0;
    std::array<EndEdge, k_end_edges> ends_{};
    std::array<bool, k_end_edges> end_used_{};
    std::vector<TurnBan> start_bans_;
    std::vector<std::uint64_t> along_;  // polyline length to each vertex of a road
    NearestRoadTracker start_{{}, true};
    NearestRoadTracker goal_{{}, false};

    std::uint32_t generation_ = 0;
    GrowArray<std::uint32_t> stamp_{budget_};
    GrowArray<float> distance_{budget_};
    GrowArray<std::int32_t> predecessor_{budget_};
    GrowArray<std::int32_t> heap_position_{budget_};
    EdgeHeap<Slots> heap_{Slots{&distance_, &heap_position_}, budget_};
};

}  // namespace tarvo::map::routing
