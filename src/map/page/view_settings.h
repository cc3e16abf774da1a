#pragma once

// The view as the map page keeps it between runs: the centre ("MapXc",
// "MapYc", in file units), the zoom step ("MapZoom") and the angle
// ("MapAngle"). The page writes each value whenever it changes, so the map
// reopens where it was left.

#include <cstdint>

#include "map/map_geometry.h"

namespace tarvo::map {

class ViewTransform;

inline constexpr int k_default_zoom = 10;

struct StoredView {
    int angle = 0;  // 0 unless "RotateMap" is on: a map that does not turn starts north up
    MapPoint centre;
    int zoom = k_default_zoom;
};

StoredView read_stored_view();

void store_view_centre(const ViewTransform& view);
void store_view_zoom(const ViewTransform& view);
void store_view_angle(const ViewTransform& view);

}  // namespace tarvo::map
