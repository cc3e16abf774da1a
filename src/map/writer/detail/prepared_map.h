#pragma once

// The first step of writing a map file: the caller's objects in level units,
// sorted into the stored order of the kinds, with each subdivision's
// rectangle, the delta biases and the road network's node width, all checked
// against what the format can hold.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "map/trv_layout.h"
#include "map/writer/detail/label_plan.h"
#include "map/writer/map_writer.h"
#include "map/writer/write_error.h"

namespace tarvo::map::writer::detail {

struct LevelPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

struct PreparedObject {
    ObjectKind kind = ObjectKind::point;
    std::uint16_t type = 0;
    std::int32_t label = -1;  // id in the label plan; −1 = no label
    std::vector<LevelPoint> points;
    bool road = false;  // carries road data: a road of the finest level of a routable map
    std::uint16_t attributes = 0;
    std::vector<std::uint32_t> nodes;  // one per point of a road
};

// Where an object went: its kind's place in the stored order and its index
// in that kind's list.
struct ObjectPlace {
    std::size_t slot = 0;
    std::size_t index = 0;
};

struct PreparedSubdivision {
    // South-west corner and extent in level units; all zero when empty.
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Bits of an object's start position relative to the corner.
    int x_bits = 0;
    int y_bits = 0;
    std::array<std::vector<PreparedObject>, trv::k_data_kind_count> kinds;
    std::vector<ObjectPlace> places;  // per object, in order of addition
};

struct PreparedLevel {
    int bits = 0;
    std::vector<PreparedSubdivision> subdivisions;
};

struct PreparedMap {
    std::vector<PreparedLevel> levels;  // coarsest first
    LabelPlan labels;                   // every label used, not yet decided
    // Added to every x and y step so that the smallest step codes as 0.
    std::int64_t bias_x = 0;
    std::int64_t bias_y = 0;
    std::uint32_t node_count = 0;  // 0 = no road network
    int node_bits = 0;
    // Width of a reference into the shared label area; known once the area
    // is laid out.
    int label_reference_bits = 0;
    std::optional<MapBounds> extent;  // of every vertex, map units

    std::size_t finest_level() const { return levels.empty() ? 0 : levels.size() - 1; }
};

// The place of a kind in the stored order of a subdivision's object data.
std::size_t data_slot(ObjectKind kind);

// The subdivisions are prepared on `threads` threads at once.
WriteError prepare_map(const std::vector<MapWriter::Level>& levels, std::uint32_t node_count,
                       std::size_t threads, PreparedMap& map);

}  // namespace tarvo::map::writer::detail
