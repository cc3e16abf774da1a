/*
 * Keeps the nearest road segment found so far for one position. During a walk, offer replaces it
 * with a nearer one and node_met then supplies the first node beyond it, while take sets the
 * segment and both sides at once. Either way finish comes last and runs once, since it adds to the
 * stored distances.
 */
#include "map/routing/nearest_road.h"

namespace tarvo::map::routing {

// Call it after the offer of the segment ending at this vertex, so that a node there becomes the
// next one at distance 0. An index before segment_end_ would wrap the unsigned difference.
void NearestRoadTracker::node_met(std::uint32_t node, std::size_t index,
                                  std::span<const std::uint64_t> along) {
    if (!waiting_) {
        return;
    }
    next_.known = true;
    next_.node = node;
    next_.vertex = static_cast<std::uint16_t>(index);
    next_.distance = static_cast<double>(along[index] - along[segment_end_]);
    waiting_ = false;
}

void NearestRoadTracker::offer(const RoadMetric& metric, std::span<const MapPoint> vertices,
                               std::span<const std::uint64_t> along, std::size_t a,
                               std::uint32_t subdivision, std::uint32_t road, bool one_way,
                               const RoadSide& previous) {
    const SegmentDistance d = distance_to_segment(metric, query_, vertices[a - 1], vertices[a]);
    // A negative best means nothing is held yet; a tie keeps the earlier segment.
    if (best_squared_ >= 0 && !(d.squared < best_squared_)) {
        return;
    }
    best_squared_ = d.squared;
    nearest_ = d.nearest;
    subdivision_ = subdivision;
    road_ = road;
    segment_end_ = static_cast<std::uint16_t>(a);
    segment_a_ = vertices[a - 1];
    segment_b_ = vertices[a];
    one_way_ = one_way;
    previous_ = previous;
    // Measured only to vertex a - 1: with along 0, 50, 120 and a = 2, a node at vertex 0 gives 50.
    previous_.distance = static_cast<double>(along[a - 1] - along[previous.vertex]);
    next_ = RoadSide{};
    waiting_ = true;
}

void NearestRoadTracker::take(const SegmentDistance& distance, std::uint32_t subdivision,
                              std::uint32_t road, std::uint16_t a, MapPoint segment_a,
                              MapPoint segment_b, bool one_way, const RoadSide& previous,
                              const RoadSide& next) {
    best_squared_ = distance.squared;
    nearest_ = distance.nearest;
    subdivision_ = subdivision;
    road_ = road;
    segment_end_ = a;
    segment_a_ = segment_a;
    segment_b_ = segment_b;
    one_way_ = one_way;
    previous_ = previous;
    next_ = next;
    waiting_ = false;
}

bool NearestRoadTracker::finish(const RoadMetric& metric) {
    if (!found()) {
        return false;
    }
    // A node on one side only stands in for both sides.
    if (!next_.known) {
        if (!previous_.known) {
            return false;
        }
        next_ = previous_;
    }
    if (!previous_.known) {
        previous_ = next_;
    }
    previous_.distance += metric.segment_length(nearest_, segment_a_);
    next_.distance += metric.segment_length(nearest_, segment_b_);
    return true;
}

}  // namespace tarvo::map::routing
