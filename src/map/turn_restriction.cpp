/*
 * Unpacks a map's turn restriction list from its bit stream into plain records. Records that point
 * outside the map are dropped, while a list that cannot be read to its end is reported through a
 * flag instead of an exception.
 */
#include "map/turn_restriction.h"

#include "map/bit_reader.h"
#include "map/trv_map.h"

namespace tarvo::map {

namespace {

constexpr unsigned k_extra_count_bits = 5;

}  // namespace

TurnRestrictions read_turn_restrictions(const TrvMap& map) {
    TurnRestrictions result;
    if (!map.has_road_network() || map.restriction_count() == 0) {
        return result;
    }
    const unsigned node_bits = static_cast<unsigned>(map.node_index_width());
    const std::uint32_t road_bits = map.road_offset_bits();
    try {
        // The fields of a record hold 32 bits, so a wider road offset counts as damage. It is
        // thrown inside the try block to end in the same handler as a list that runs out.
        if (road_bits > 32) {
            throw platform::DamagedData();
        }
        BitReader reader(map.bytes(), map.restriction_list());
        for (std::uint32_t i = 0; i < map.restriction_count(); ++i) {
            TurnRestriction r;
            r.from_node = reader.read(node_bits);
            r.via_node = reader.read(node_bits);
            r.to_node = reader.read(node_bits);
            r.from_road = reader.read(road_bits);
            r.to_road = reader.read(road_bits);
            // A set bit announces a 5-bit count, 0 to 31, which is handed to skip. It must be
            // consumed even for a record that is then dropped, or the next record would start at
            // the wrong bit.
            if (reader.read_bit()) {
                reader.skip(reader.read(k_extra_count_bits));
            }
            const std::uint32_t nodes = map.node_count();
            const bool valid = r.from_node < nodes && r.via_node < nodes && r.to_node < nodes &&
                               r.from_road < map.size() && r.to_road < map.size();
            if (valid) {
                result.records.push_back(r);
            }
        }
    } catch (const platform::DamagedData&) {
        // Records decoded before the damage stay in the result, so a caller can get both records
        // and the flag.
        result.damaged = true;
    }
    return result;
}

}  // namespace tarvo::map
