#pragma once

// Points and rectangles of the map: positions in map units (360/2^31 degree,
// x = longitude east, y = latitude north) and pixels on the page.

#include <cstdint>
#include <limits>

namespace tarvo::map {

struct MapPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// West and south are the smallest coordinates, east and north the largest.
// A new rectangle is empty: it contains nothing and any point extends it.
struct MapRect {
    std::int32_t west = std::numeric_limits<std::int32_t>::max();
    std::int32_t south = std::numeric_limits<std::int32_t>::max();
    std::int32_t east = std::numeric_limits<std::int32_t>::min();
    std::int32_t north = std::numeric_limits<std::int32_t>::min();

    bool is_empty() const { return west > east || south > north; }

    // Edges that touch count as meeting.
    bool meets(const MapRect& other) const {
        return !(east < other.west || west > other.east || north < other.south ||
                 south > other.north);
    }

    bool contains(MapPoint p) const {
        return p.x >= west && p.x <= east && p.y >= south && p.y <= north;
    }

    friend bool operator==(const MapRect&, const MapRect&) = default;
};

// Widens the rectangle so that it contains the point.
inline void extend(MapRect& rect, MapPoint p) {
    if (p.x < rect.west) {
        rect.west = p.x;
    }
    if (p.x > rect.east) {
        rect.east = p.x;
    }
    if (p.y < rect.south) {
        rect.south = p.y;
    }
    if (p.y > rect.north) {
        rect.north = p.y;
    }
}

}  // namespace tarvo::map
