#pragma once

// The road network of one open map, read once from the finest level and kept
// with the map: the directed edges between road nodes grouped by the node
// they leave, the turn restrictions bound to the edges they start on, and
// every road segment a start or a goal can be attached to, filed in a grid
// so that finding the nearest one looks at a few cells instead of the map.
// A route then costs only its search (NetworkSearch).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "map/map_geometry.h"
#include "map/map_level.h"
#include "map/map_object.h"
#include "map/routing/memory_budget.h"
#include "map/routing/road_geometry.h"
#include "map/routing/road_graph.h"
#include "map/routing/route_status.h"
#include "map/turn_restriction.h"

namespace tarvo::map {
class TrvMap;
}

namespace tarvo::map::routing {

// A directed edge along a road object between two road nodes.
struct NetworkEdge {
    std::uint32_t target = 0;       // road node
    float length = 0;               // map units
    std::uint32_t subdivision = 0;  // index into the network's subdivisions
    std::uint32_t road = 0;         // file offset of the road object
    std::uint16_t start_vertex = 0;
    std::uint16_t end_vertex = 0;
    std::int32_t first_ban = k_none;  // turns that may not follow this edge
};

// A turn a restriction forbids after an edge: onto road object `to_road`
// towards node `to_node`.
struct TurnBan {
    std::uint32_t to_road = 0;
    std::uint32_t to_node = 0;
    std::int32_t next = k_none;
};

// A road object that has segments to attach to.
struct AttachRoad {
    std::uint32_t subdivision = 0;  // index into the network's subdivisions
    std::uint32_t offset = 0;       // file offset of the road object
};

// A segment a start or a goal can be attached to: one of a road object that
// follows its first road node. The road nodes on either side are found when
// a route attaches to it, from the road object decoded again: keeping them
// here would double the network's size.
struct RoadSegment {
    MapPoint a;              // vertex end_vertex - 1
    MapPoint b;              // vertex end_vertex
    std::uint32_t road = 0;  // index into the network's attachable roads
    std::uint16_t end_vertex = 0;
};

struct NearestSegment {
    std::int32_t segment = k_none;  // k_none when the network has none
    SegmentDistance distance;
};

class RoadNetwork {
  public:
    explicit RoadNetwork(std::size_t memory_limit = MemoryBudget::k_default_limit);

    // Reads the map's network. Anything but found leaves the network unusable.
    RouteStatus build(TrvMap& map);

    std::uint32_t node_count() const { return node_count_; }
    std::size_t edge_count() const { return edges_.size(); }
    std::size_t segment_count() const { return segments_.size(); }
    // Bytes the network's arrays hold.
    std::size_t memory_used() const { return budget_.used(); }
    const RoadMetric& metric() const { return metric_; }
    const std::optional<MapLevel>& finest() const { return finest_; }

    // Edges leaving road node `node`, as indices [begin, end).
    std::int32_t first_edge(std::uint32_t node) const {
        return static_cast<std::int32_t>(node_edges_[node]);
    }
    std::int32_t end_edge(std::uint32_t node) const {
        return static_cast<std::int32_t>(node_edges_[node + 1]);
    }
    const NetworkEdge& edge(std::int32_t e) const { return edges_[static_cast<std::size_t>(e)]; }
    const TurnBan& ban(std::int32_t b) const { return bans_[static_cast<std::size_t>(b)]; }
    const Subdivision& subdivision(std::uint32_t index) const { return subdivisions_[index]; }
    std::size_t subdivision_count() const { return subdivisions_.size(); }
    const RoadSegment& segment(std::int32_t s) const {
        return segments_[static_cast<std::size_t>(s)];
    }
    const AttachRoad& attach_road(std::uint32_t index) const { return roads_[index]; }
    // The valid restriction records that start at `node`.
    std::span<const TurnRestriction> restrictions_from(std::uint32_t node) const;

    // The segment nearest to `query` (x differences scaled by the cosine);
    // of equally near ones the first in file order.
    NearestSegment nearest(MapPoint query) const;

  private:
    struct ReadEdge {
        std::uint32_t source = 0;
        NetworkEdge edge;
    };

    bool walk_roads(TrvMap& map, const MapLevel& level, GrowArray<ReadEdge>& read);
    bool add_segments(const MapObject& road, std::uint32_t subdivision);
    bool group_edges(const GrowArray<ReadEdge>& read);
    bool read_restrictions(TrvMap& map);
    bool file_segments();
    std::size_t column(double x) const;
    std::size_t row(double y) const;
    void consider(std::size_t cell, MapPoint query, NearestSegment& best) const;

    MemoryBudget budget_;
    std::uint32_t node_count_ = 0;
    RoadMetric metric_{1.0f};
    std::optional<MapLevel> finest_;
    GrowArray<std::uint32_t> node_edges_{budget_};  // node_count + 1 bounds into edges_
    GrowArray<NetworkEdge> edges_{budget_};
    GrowArray<TurnBan> bans_{budget_};
    GrowArray<TurnRestriction> restrictions_{budget_};  // by from node
    GrowArray<Subdivision> subdivisions_{budget_};
    GrowArray<AttachRoad> roads_{budget_};
    GrowArray<RoadSegment> segments_{budget_};
    GrowArray<std::uint64_t> along_{budget_};  // scratch while reading one road

    // The segment grid: cells of equal ground size over the segments' extent.
    double west_ = 0;
    double south_ = 0;
    double cell_width_ = 1;   // map units of x
    double cell_height_ = 1;  // map units of y
    double per_cell_width_ = 1;
    double per_cell_height_ = 1;
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
    GrowArray<std::uint32_t> cell_first_{budget_};  // columns * rows + 1 bounds
    GrowArray<std::uint32_t> cell_segments_{budget_};
};

}  // namespace tarvo::map::routing
