#pragma once

// OpenStreetMap data as the compiler keeps it between reading and writing:
// every feature that got a type, in map units, in the order of the input.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/writer/map_object.h"
#include "trvc/extent.h"
#include "trvc/tag_rules.h"

namespace tarvo::trvc {

using map::writer::MapPoint;

struct Feature {
    Geometry geometry = Geometry::point;
    std::uint16_t type = 0;
    std::uint8_t coarsest_bits = 26;
    std::u16string label;
    std::vector<MapPoint> points;  // a closed ring repeats its first point at the end
    // Areas: the inner rings (holes) of the outer ring `points`, each closed.
    std::vector<std::vector<MapPoint>> holes;
    // Lines: the OpenStreetMap node of every vertex, and the way itself.
    std::vector<std::int64_t> nodes;
    std::int64_t way_id = 0;
    bool road = false;
    bool one_way = false;
};

struct SourceRestriction {
    std::int64_t from_way = 0;
    std::int64_t via_node = 0;
    std::int64_t to_way = 0;
    bool only = false;  // only_*: every other exit is forbidden
};

// The coastline, drawn with the land on its left: ways joined end to start
// as far as they go. A closed chain repeats its first point at its end.
struct CoastlineChain {
    std::vector<MapPoint> points;
    bool closed = false;
    Extent extent;
};

struct SourceData {
    std::vector<Feature> features;
    std::vector<SourceRestriction> restrictions;
    std::size_t incomplete_relations = 0;
    // The extract's own bounding box (the file header's), when it has one:
    // the map's bounds and its sea end there.
    std::optional<Extent> bounds;
    // Shared between the tiles of an atlas, which each make their own sea.
    std::shared_ptr<const std::vector<CoastlineChain>> coastline;
    // An atlas tile's square: its sea is made within it only, and its
    // bounds take in all of it.
    std::optional<Extent> sea_cell;
};

// Degrees to map units (360/2^31 degree), rounded to the nearest unit.
std::int32_t degrees_to_map_units(double degrees);

}  // namespace tarvo::trvc
