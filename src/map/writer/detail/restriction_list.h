#pragma once

// The turn restrictions as the file holds them: three node numbers and the
// file offsets of the two road objects, in as few bits as the largest
// offset needs.

#include <cstddef>
#include <vector>

#include "map/writer/bit_writer.h"
#include "map/writer/detail/placed_data.h"
#include "map/writer/detail/prepared_map.h"
#include "map/writer/map_object.h"
#include "map/writer/write_error.h"

namespace tarvo::map::writer::detail {

struct RestrictionList {
    BitWriter stream;
    std::size_t count = 0;
    int road_offset_bits = 1;
};

// `object_data`: the file offset of the object data.
WriteError encode_restrictions(const std::vector<TurnRestriction>& restrictions,
                               const PreparedMap& map, const PlacedData& placed,
                               std::size_t object_data, RestrictionList& list);

}  // namespace tarvo::map::writer::detail
