#pragma once

// What the renderer meets in a compiled map: the objects of one level in
// drawing order (every subdivision in file order), the level a zoom step
// draws, and a measure of how many areas a larger area painted later hides.

#include <cstdint>
#include <string>
#include <vector>

#include "map/map_geometry.h"
#include "map/map_object_kind.h"

namespace tarvo::trvc::testing {

struct DrawnObject {
    std::uint16_t type = 0;
    std::vector<map::MapPoint> vertices;  // an area's outline closes by itself
};

// The objects of one kind on level `level` (-1 = the finest) in drawing
// order; empty when the map cannot be opened or is damaged.
std::vector<DrawnObject> drawn_objects(const std::string& map_path, map::ObjectKind kind,
                                       int level = -1);
inline std::vector<DrawnObject> drawn_areas(const std::string& map_path, int level = -1) {
    return drawn_objects(map_path, map::ObjectKind::polygon, level);
}

// The level the renderer draws at a zoom step (no extra detail); -1 when
// the map cannot be opened.
int level_at_zoom(const std::string& map_path, int zoom_step);

// Alternating fill: whether the outline encloses (x, y).
bool encloses(const std::vector<map::MapPoint>& outline, double x, double y);

// Whether any of the areas encloses (x, y).
bool painted(const std::vector<DrawnObject>& areas, double x, double y);

// The area an alternating fill paints, in square map units.
double painted_area(const std::vector<map::MapPoint>& outline);

// The share of the areas (0 … 1) of which a point inside lies under a larger
// area drawn after them.
double hidden_share(const std::vector<DrawnObject>& areas);

}  // namespace tarvo::trvc::testing
