#pragma once

// The areas of a compiled map as the renderer paints them: one level, every
// subdivision in file order, and a measure of how many of them a larger area
// painted later hides.

#include <cstdint>
#include <string>
#include <vector>

#include "map/map_geometry.h"

namespace tarvo::trvc::testing {

struct DrawnArea {
    std::uint16_t type = 0;
    std::vector<map::MapPoint> outline;  // closes by itself
};

// The polygons of level `level` (-1 = the finest) in drawing order; empty
// when the map cannot be opened or is damaged.
std::vector<DrawnArea> drawn_areas(const std::string& map_path, int level = -1);

// Alternating fill: whether the outline encloses (x, y).
bool encloses(const std::vector<map::MapPoint>& outline, double x, double y);

// The area an alternating fill paints, in square map units.
double painted_area(const std::vector<map::MapPoint>& outline);

// The share of the areas (0 … 1) of which a point inside lies under a larger
// area drawn after them.
double hidden_share(const std::vector<DrawnArea>& areas);

}  // namespace tarvo::trvc::testing
