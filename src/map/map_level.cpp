/*
 * Turns a subdivision record into the map rectangle it covers and the file range of each object
 * kind.
 */
#include "map/map_level.h"

namespace tarvo::map {

MapRect Subdivision::bounds(const MapLevel& level) const {
    MapRect rect;
    rect.west = level.to_map_units(x);
    rect.south = level.to_map_units(y);
    // Added as unsigned, so an edge past the signed range wraps instead of being undefined. At 20
    // bits the shift is 11, and a width of 3 puts east 6144 map units from west.
    rect.east = static_cast<std::int32_t>(static_cast<std::uint32_t>(rect.west) +
                                          (std::uint32_t{width} << level.shift()));
    rect.north = static_cast<std::int32_t>(static_cast<std::uint32_t>(rect.south) +
                                           (std::uint32_t{height} << level.shift()));
    return rect;
}

DataRegion Subdivision::region(ObjectKind kind) const {
    // Summed in 64 bits, so large sizes cannot wrap. Offset 100 with sizes 10, 20 and 5 gives
    // 100-110, 110-130 and 130-135.
    const std::uint64_t polygons = data_offset;
    const std::uint64_t polylines = polygons + polygon_size;
    const std::uint64_t points = polylines + polyline_size;
    switch (kind) {
        case ObjectKind::polygon:
            return {polygons, polylines};
        case ObjectKind::polyline:
            return {polylines, points};
        case ObjectKind::point:
            return {points, points + point_size};
    }
    return {};
}

}  // namespace tarvo::map
