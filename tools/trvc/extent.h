#pragma once

// An axis-parallel box in map units, grown point by point.

#include <algorithm>
#include <cstdint>

#include "map/writer/map_object.h"

namespace tarvo::trvc {

struct Extent {
    std::int64_t west = INT64_MAX;
    std::int64_t south = INT64_MAX;
    std::int64_t east = INT64_MIN;
    std::int64_t north = INT64_MIN;
    void add(map::writer::MapPoint p) {
        west = std::min<std::int64_t>(west, p.x);
        east = std::max<std::int64_t>(east, p.x);
        south = std::min<std::int64_t>(south, p.y);
        north = std::max<std::int64_t>(north, p.y);
    }
    std::int64_t width() const { return east - west; }
    std::int64_t height() const { return north - south; }
    bool empty() const { return west > east || south > north; }
    bool contains(map::writer::MapPoint p) const {
        return p.x >= west && p.x <= east && p.y >= south && p.y <= north;
    }
};

// The part of `a` inside `b`; empty when they do not meet.
inline Extent intersection(const Extent& a, const Extent& b) {
    Extent e;
    e.west = std::max(a.west, b.west);
    e.south = std::max(a.south, b.south);
    e.east = std::min(a.east, b.east);
    e.north = std::min(a.north, b.north);
    return e;
}

}  // namespace tarvo::trvc
