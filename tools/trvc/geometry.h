#pragma once

// Geometry helpers of the compiler: simplification, clipping and extents,
// all in map units.

#include <cstdint>
#include <vector>

#include "trvc/source_data.h"

namespace tarvo::trvc {

struct Extent {
    std::int64_t west = INT64_MAX;
    std::int64_t south = INT64_MAX;
    std::int64_t east = INT64_MIN;
    std::int64_t north = INT64_MIN;
    void add(MapPoint p);
    std::int64_t width() const { return east - west; }
    std::int64_t height() const { return north - south; }
    bool empty() const { return west > east; }
};

Extent extent_of(const std::vector<MapPoint>& points);

// Douglas–Peucker over points[first … last]: marks in `keep` the points that
// keep the line within `tolerance` map units of the original.
void simplify_range(const std::vector<MapPoint>& points, std::size_t first, std::size_t last,
                    double tolerance, std::vector<bool>& keep);

// Rounds every point to the grid of a level (2^shift map units) and drops
// points that fall onto their predecessor.
std::vector<MapPoint> snap(const std::vector<MapPoint>& points, int shift);

// Cuts a closed ring to an axis-parallel box (Sutherland–Hodgman); the
// result is closed again, or empty.
std::vector<MapPoint> clip_ring(const std::vector<MapPoint>& ring, const Extent& box);

}  // namespace tarvo::trvc
