#pragma once

// Geometry helpers of the compiler: simplification, clipping and extents,
// all in map units.

#include <cstdint>
#include <vector>

#include "trvc/extent.h"
#include "trvc/source_data.h"

namespace tarvo::trvc {

Extent extent_of(const std::vector<MapPoint>& points);

// Douglas–Peucker over points[first … last]: marks in `keep` the points that
// keep the line within `tolerance` map units of the original. With
// `max_reach`, no kept segment reaches further than that in x or y while
// points lie between its ends: a straight road drawn with many vertices keeps
// enough of them to be cut into pieces a subdivision can hold.
void simplify_range(const std::vector<MapPoint>& points, std::size_t first, std::size_t last,
                    double tolerance, std::vector<bool>& keep, std::int64_t max_reach = 0);

// The number of equal steps no longer than `longest` map units (along
// either axis) that the segment from a to b needs; 1 for a short one.
std::int64_t steps_between(MapPoint a, MapPoint b, std::int64_t longest);
// The point `step` of `steps` equal steps from a to b.
MapPoint point_between(MapPoint a, MapPoint b, std::int64_t step, std::int64_t steps);

// Rounds every point to the grid of a level (2^shift map units) and drops
// points that fall onto their predecessor.
std::vector<MapPoint> snap(const std::vector<MapPoint>& points, int shift);

// Cuts a closed ring to an axis-parallel box (Sutherland–Hodgman); the
// result is closed again, or empty.
std::vector<MapPoint> clip_ring(const std::vector<MapPoint>& ring, const Extent& box);

// The area enclosed by a ring in square map units, positive when
// it runs anticlockwise. The ring may or may not repeat its first point.
double ring_area(const std::vector<MapPoint>& ring);

// An outer ring and its holes, each closed.
struct RingSet {
    std::vector<MapPoint> outer;
    std::vector<std::vector<MapPoint>> holes;
    std::size_t vertex_count() const;  // of the outline bridge_rings makes
};

// The outer ring and the holes of `rings` cut to a box; the outer ring is
// empty when nothing of the area lies in the box.
RingSet clip_rings(const RingSet& rings, const Extent& box);

// One outline of an area with holes, for a fill that alternates at every
// edge it crosses: each hole is joined to the outer ring by a bridge that
// runs there and back on the same line, so it encloses nothing. Closed.
std::vector<MapPoint> bridge_rings(const RingSet& rings);

// Cuts an area into pieces of at most `limit` outline vertices (bridges
// included), halving the box along its longer side; the pieces fill the
// area without gaps. A box no larger than `smallest` is not cut further.
std::vector<RingSet> cut_to_vertex_limit(RingSet rings, std::size_t limit, std::int64_t smallest);

}  // namespace tarvo::trvc
