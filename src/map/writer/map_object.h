#pragma once

// What a map writer is given: objects in map units (360/2^31 degree), with
// their type code, label symbols and, for roads of the finest level, the
// road-network data.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/map_object_kind.h"

namespace tarvo::map::writer {

struct MapPoint {
    std::int32_t x = 0;  // longitude, map units
    std::int32_t y = 0;  // latitude, map units
    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

using map::ObjectKind;

inline constexpr std::uint32_t k_no_node = 0xFFFFFFFF;
inline constexpr std::uint16_t k_one_way = 0x40;

struct RoadData {
    std::uint16_t attributes = 0;  // k_one_way: drivable in vertex order only
    // Road node number per vertex, k_no_node where the vertex is no node; may
    // be shorter than the vertex list (the rest are no nodes).
    std::vector<std::uint32_t> nodes;
};

struct MapObject {
    ObjectKind kind = ObjectKind::point;
    std::uint16_t type = 0;
    // Label symbols: UTF-16 code units and the marker symbols 1–6, 0x1B, 0x1C,
    // 0x1E, 0x1F. Empty = no label. At most 255 symbols are kept.
    std::u16string label;
    std::vector<MapPoint> vertices;  // one for a point
    std::optional<RoadData> road;    // polylines of the finest level only
};

// Names an object once it has been added, so that turn restrictions can
// point at road objects whose file offsets are only known when writing.
struct ObjectRef {
    std::uint32_t level = 0;
    std::uint32_t subdivision = 0;
    std::uint32_t index = 0;  // order of addition within the subdivision
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

// A turn restriction between road nodes, naming the road objects of its two
// edges; their offsets are filled in when the file is written.
struct TurnRestriction {
    std::uint32_t from_node = 0;
    std::uint32_t via_node = 0;
    std::uint32_t to_node = 0;
    ObjectRef from_road;  // the road object that runs from_node → via_node
    ObjectRef to_road;    // the road object that runs via_node → to_node
};

}  // namespace tarvo::map::writer
