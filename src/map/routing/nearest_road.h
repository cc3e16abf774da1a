#pragma once

// Follows the walk over the road objects and keeps the road segment nearest
// to one position (the start or the goal), with the road nodes on either side
// of it and the distances along the road to them.

#include <cstdint>
#include <span>

#include "map/map_geometry.h"
#include "map/routing/road_geometry.h"

namespace tarvo::map::routing {

struct RoadSide {
    bool known = false;
    std::uint32_t node = 0;
    std::uint16_t vertex = 0;
    double distance = 0;  // along the road, map units
};

class NearestRoadTracker {
  public:
    NearestRoadTracker(MapPoint query, bool is_start, float cosine = 1.0f)
        : query_(query), is_start_(is_start), cosine_(cosine) {}

    // A new road object begins: a tracker waits for a next node only within
    // the object where it found its segment.
    void stop_waiting() { waiting_ = false; }

    // Node `node` at vertex `index` of the current road object. `along` holds
    // the polyline length from the road's first vertex to each vertex.
    void node_met(std::uint32_t node, std::size_t index, std::span<const std::uint64_t> along);

    // False when no point of the segment a-b can be nearer than the best so
    // far: most segments are far away, and their bounding box says so.
    bool may_take(MapPoint a, MapPoint b) const {
        if (best_squared_ < 0) {
            return true;
        }
        const auto outside = [](std::int32_t v, std::int32_t p, std::int32_t q) {
            const std::int32_t lo = p < q ? p : q;
            const std::int32_t hi = p < q ? q : p;
            return v < lo ? double(lo) - v : (v > hi ? double(v) - hi : 0.0);
        };
        const double dx = cosine_ * outside(query_.x, a.x, b.x);
        const double dy = outside(query_.y, a.y, b.y);
        return dx * dx + dy * dy <= best_squared_;
    }

    // The segment ending at vertex `a` of the current road; `previous` is the
    // last road node before it. Only segments that may_take accepts are
    // offered.
    void offer(const RoadMetric& metric, std::span<const MapPoint> vertices,
               std::span<const std::uint64_t> along, std::size_t a, std::uint32_t subdivision,
               std::uint32_t road, bool one_way, const RoadSide& previous);

    // Takes a segment found by other means (the grid of a kept network) as
    // the best one, with the road nodes on either side of it.
    void take(const SegmentDistance& distance, std::uint32_t subdivision, std::uint32_t road,
              std::uint16_t a, MapPoint segment_a, MapPoint segment_b, bool one_way,
              const RoadSide& previous, const RoadSide& next);

    // After the walk: fills in a missing side and adds the distances from
    // the nearest point to the segment's ends. False when no road was found.
    bool finish(const RoadMetric& metric);

    MapPoint query() const { return query_; }
    bool is_start() const { return is_start_; }
    bool found() const { return best_squared_ >= 0; }
    MapPoint nearest() const { return nearest_; }
    std::uint32_t subdivision() const { return subdivision_; }
    std::uint32_t road() const { return road_; }
    std::uint16_t segment_end() const { return segment_end_; }  // vertex a; a - 1 is the start
    bool one_way() const { return one_way_; }
    const RoadSide& previous() const { return previous_; }
    const RoadSide& next() const { return next_; }

  private:
    MapPoint query_;
    bool is_start_;
    double cosine_;
    double best_squared_ = -1;
    MapPoint nearest_;
    std::uint32_t subdivision_ = 0;
    std::uint32_t road_ = 0;
    std::uint16_t segment_end_ = 0;
    MapPoint segment_a_;
    MapPoint segment_b_;
    bool one_way_ = false;
    RoadSide previous_;
    RoadSide next_;
    bool waiting_ = false;
};

}  // namespace tarvo::map::routing
