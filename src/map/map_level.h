#pragma once

// A level of a map file and the subdivisions that tile it. Levels run from
// the coarsest to the finest; one level unit is 2^(31 - bits) map units.

#include <cstddef>
#include <cstdint>

#include "map/map_geometry.h"
#include "map/map_object_kind.h"

namespace tarvo::map {

struct MapLevel {
    std::size_t index = 0;
    std::uint32_t first_subdivision = 0;  // file offset of the first record
    std::uint16_t subdivision_count = 0;
    std::uint16_t bits = 0;
    bool finest = false;  // the last level: the only one with road data

    // Level units to map units. Bits above 31 are not a real resolution;
    // they are read as 31 so that no shift is undefined.
    unsigned shift() const { return bits >= 31 ? 0u : 31u - bits; }
    std::int32_t to_map_units(std::int32_t level_value) const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(level_value) << shift());
    }
};

// The byte range of one kind's objects in a file.
struct DataRegion {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

struct Subdivision {
    std::int32_t x = 0;  // south-west corner, level units
    std::int32_t y = 0;
    std::uint16_t width = 0;  // level units
    std::uint16_t height = 0;
    std::uint32_t data_offset = 0;
    std::uint32_t polygon_size = 0;
    std::uint32_t polyline_size = 0;
    std::uint32_t point_size = 0;
    std::uint32_t record_offset = 0;  // file offset of this record
    std::uint32_t next_record = 0;    // file offset of the record after it

    // The rectangle it covers, in map units.
    MapRect bounds(const MapLevel& level) const;
    // Polygons start at the data offset, polylines follow, then points.
    DataRegion region(ObjectKind kind) const;
};

}  // namespace tarvo::map
