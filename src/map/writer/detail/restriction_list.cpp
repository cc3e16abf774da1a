/*
 * Packs the turn restrictions into bit fields in two passes. The first turns each road reference
 * into a file offset, checks the node numbers and finds the largest offset; the second writes the
 * records, since the common offset width is known only then. The objects must already be placed
 * and the start of the object data fixed.
 */
#include "map/writer/detail/restriction_list.h"

#include <algorithm>
#include <array>
#include <optional>

#include "util/numeric.h"

namespace tarvo::map::writer::detail {
namespace {

// The file offset of a road object of the finest level, or none when the
// reference names anything else.
std::optional<std::size_t> road_object_offset(const ObjectRef& ref, const PreparedMap& map,
                                              const PlacedData& placed, std::size_t object_data) {
    // These checks come before any indexing. The size is tested as well because finest_level() is
    // 0 even for a map without levels.
    if (ref.level != map.finest_level() || ref.level >= placed.levels.size() ||
        ref.subdivision >= placed.levels[ref.level].size()) {
        return std::nullopt;
    }
    const PreparedSubdivision& sub = map.levels[ref.level].subdivisions[ref.subdivision];
    // The index counts objects of all kinds in order of addition, so the places are needed to find
    // the kind and its list.
    if (ref.index >= sub.places.size() ||
        sub.places[ref.index].slot != data_slot(ObjectKind::polyline)) {
        return std::nullopt;
    }
    const auto [slot, index] = sub.places[ref.index];
    if (!sub.kinds[slot][index].road) {
        return std::nullopt;
    }
    // The stored offset already includes that of the subdivision, so only the start of the object
    // data is added.
    return object_data + placed.levels[ref.level][ref.subdivision].object_offsets[slot][index];
}

}  // namespace

WriteError encode_restrictions(const std::vector<TurnRestriction>& restrictions,
                               const PreparedMap& map, const PlacedData& placed,
                               std::size_t object_data, RestrictionList& list) {
    std::vector<std::array<std::size_t, 2>> roads;
    std::size_t largest = 0;
    for (const TurnRestriction& r : restrictions) {
        const auto from = road_object_offset(r.from_road, map, placed, object_data);
        const auto to = road_object_offset(r.to_road, map, placed, object_data);
        if (!from || !to) {
            return WriteError::restriction_not_on_a_road;
        }
        if (r.from_node >= map.node_count || r.via_node >= map.node_count ||
            r.to_node >= map.node_count) {
            return WriteError::restriction_node_beyond_count;
        }
        largest = std::max({largest, *from, *to});
        roads.push_back({*from, *to});
    }
    // An offset past 32 bits makes the file too large, which is refused after.
    list.road_offset_bits = std::max(1, util::bit_width(static_cast<std::uint32_t>(largest)));
    list.count = restrictions.size();
    for (std::size_t i = 0; i < restrictions.size(); ++i) {
        const TurnRestriction& r = restrictions[i];
        // Records follow each other without padding. With 20 nodes and a largest offset of 5000,
        // one takes 3 × 5 + 2 × 13 + 1 = 42 bits.
        list.stream.write_bits(r.from_node, map.node_bits);
        list.stream.write_bits(r.via_node, map.node_bits);
        list.stream.write_bits(r.to_node, map.node_bits);
        for (const std::size_t road : roads[i]) {
            list.stream.write_bits(static_cast<std::uint32_t>(road), list.road_offset_bits);
        }
        list.stream.write_bit(false);  // no further bits
    }
    return WriteError::none;
}

}  // namespace tarvo::map::writer::detail
