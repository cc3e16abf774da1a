#pragma once

// How a map file of the own format draws itself: one level chosen from the
// zoom step and "MapDetail", then polygons, polylines and points of every
// subdivision in view, each kind across all subdivisions before the next.
// Subdivisions and objects outside the view or smaller than two pixels are
// skipped before anything is projected; labels and symbols go to the
// collector. Damage met while decoding throws platform::DamagedData, which
// the rendering guard turns into the message on the map.

#include <cstddef>

#include "map/map_geometry.h"

namespace tarvo::platform {
class DrawContext;
}

namespace tarvo::map {

class LabelCollector;
class TrvMap;

// The level drawn at a zoom step with a detail setting.
std::size_t draw_level(const TrvMap& map, int zoom_step, int map_detail);

// Needs labels.view set (transform and styles); draws nothing without it.
void draw_trv_map(TrvMap& map, platform::DrawContext& dc, const MapRect& view,
                  LabelCollector& labels);

}  // namespace tarvo::map
