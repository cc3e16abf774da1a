#pragma once

// One decoded map object. It lives only until the walk decodes the next one:
// its spans point into the map's reusable buffers.

#include <cstdint>
#include <span>

#include "map/label.h"
#include "map/map_geometry.h"
#include "map/map_object_kind.h"

namespace tarvo::map {

// No node number can reach it: the count of nodes is itself a u32.
inline constexpr std::uint32_t k_no_node = 0xFFFFFFFFu;
// Road attribute bit: drivable only in the order the vertices are stored.
inline constexpr std::uint16_t k_road_one_way = 0x40;

struct MapObject {
    ObjectKind kind = ObjectKind::point;
    std::uint16_t type = 0;
    std::uint32_t offset = 0;  // file offset of the object's first byte
    std::uint32_t label_offset = k_no_label;
    std::span<const std::uint16_t> label;  // the symbols that were kept
    bool road = false;
    std::uint16_t road_attributes = 0;
    std::span<const MapPoint> vertices;    // map units; one for a point
    std::span<const std::uint32_t> nodes;  // per vertex of a road: a node number or k_no_node
};

}  // namespace tarvo::map
