/*
 * Measures roads on a flat plane whose x axis is shrunk by one cosine for the whole map. Segment
 * lengths are whole units and add up to the running lengths of a polyline, while the nearest-point
 * test works on unrounded squared distances in double and rounds only the point it returns.
 */
#include "map/routing/road_geometry.h"

#include <cmath>

namespace tarvo::map::routing {

namespace {

// Map units to radians of latitude: 360/2^31 degree = pi * 2^-30 radian.
constexpr double k_radians_per_unit = 3.14159265358979323846 / 1073741824.0;

std::int32_t round_to_unit(double v) {
    return static_cast<std::int32_t>(std::floor(v + 0.5));
}

}  // namespace

RoadMetric RoadMetric::for_latitudes(std::int32_t south, std::int32_t north) {
    const double middle = (static_cast<double>(south) + static_cast<double>(north)) / 2.0;
    return RoadMetric(static_cast<float>(std::cos(middle * k_radians_per_unit)));
}

// Widening to double before subtracting keeps far-apart coordinates from overflowing 32 bits. With
// k = 0.25, dx = 6 and dy = 4 the length is sqrt(9 + 16) = 5.
std::uint32_t RoadMetric::segment_length(MapPoint a, MapPoint b) const {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return static_cast<std::uint32_t>(std::floor(std::sqrt(k_ * dx * dx + dy * dy)));
}

void measure_along(const RoadMetric& metric, std::span<const MapPoint> vertices,
                   std::span<std::uint64_t> along) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (i > 0) {
            sum += metric.segment_length(vertices[i - 1], vertices[i]);
        }
        along[i] = sum;
    }
}

SegmentDistance distance_to_segment(const RoadMetric& metric, MapPoint p, MapPoint a, MapPoint b) {
    const double c = metric.cosine();
    const auto squared_to = [&](MapPoint q) {
        const double dx = c * (static_cast<double>(p.x) - q.x);
        const double dy = static_cast<double>(p.y) - q.y;
        return dx * dx + dy * dy;
    };
    const double sx = c * (static_cast<double>(b.x) - a.x);
    const double sy = static_cast<double>(b.y) - a.y;
    const double length_squared = sx * sx + sy * sy;
    // Also keeps the division below away from zero when both ends coincide.
    if (length_squared < 1.0) {
        return {squared_to(a), a};
    }
    const double px = c * (static_cast<double>(p.x) - a.x);
    const double py = static_cast<double>(p.y) - a.y;
    // Position of the perpendicular foot along a-b, 0 at a and 1 at b. With cosine 1, a = (0,0), b
    // = (10,0) and p = (4,3), t is 0.4, the squared distance 9 and the foot (4,0).
    const double t = (px * sx + py * sy) / length_squared;
    if (t >= 0.0 && t <= 1.0) {
        const double ex = px - t * sx;
        const double ey = py - t * sy;
        const MapPoint foot{round_to_unit(a.x + t * (static_cast<double>(b.x) - a.x)),
                            round_to_unit(a.y + t * (static_cast<double>(b.y) - a.y))};
        return {ex * ex + ey * ey, foot};
    }
    // The foot falls beyond an end, so the nearer end is the answer; b wins a tie.
    const double to_a = squared_to(a);
    const double to_b = squared_to(b);
    return to_a < to_b ? SegmentDistance{to_a, a} : SegmentDistance{to_b, b};
}

}  // namespace tarvo::map::routing
