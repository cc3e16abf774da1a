#pragma once

// Lengths and nearest points on the road network. Positions are map units;
// x differences are scaled by the cosine of the map's middle latitude so that
// a unit east counts as much ground as a unit north there.

#include <cstddef>
#include <cstdint>
#include <span>

#include "map/map_geometry.h"

namespace tarvo::map::routing {

class RoadMetric {
  public:
    // From the map's south and north bounds (map units).
    static RoadMetric for_latitudes(std::int32_t south, std::int32_t north);
    explicit RoadMetric(float cosine) : c_(cosine), k_(cosine * cosine) {}

    float cosine() const { return c_; }
    float k() const { return k_; }

    // floor(sqrt(k dx^2 + dy^2)); a polyline's length is the sum of these.
    std::uint32_t segment_length(MapPoint a, MapPoint b) const;

  private:
    float c_;
    float k_;
};

// The polyline length from the first vertex to each vertex: `along[i]` for
// `vertices[i]`, summing the segment lengths. `along` holds one item per
// vertex.
void measure_along(const RoadMetric& metric, std::span<const MapPoint> vertices,
                   std::span<std::uint64_t> along);

struct SegmentDistance {
    double squared = 0;  // squared distance, x scaled by the cosine
    MapPoint nearest;    // the nearest point of the segment, rounded to map units
};

// The distance from `p` to the segment a-b. A segment shorter than one map
// unit counts as its start point.
SegmentDistance distance_to_segment(const RoadMetric& metric, MapPoint p, MapPoint a, MapPoint b);

}  // namespace tarvo::map::routing
