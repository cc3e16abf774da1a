#pragma once

// The middle steps of writing a map file: the prefix codes planned from the
// values the objects and labels use, then the shared label area and the
// object data written with those codes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/trv_layout.h"
#include "map/writer/bit_writer.h"
#include "map/writer/detail/object_stream.h"
#include "map/writer/detail/prepared_map.h"
#include "map/writer/write_error.h"

namespace tarvo::map::writer::detail {

// Where the objects of one subdivision went in the object data.
struct PlacedSubdivision {
    std::size_t offset = 0;  // from the start of the object data
    std::array<std::size_t, trv::k_data_kind_count> sizes{};
    std::array<std::vector<std::size_t>, trv::k_data_kind_count> object_offsets;
};

struct PlacedData {
    BitWriter stream;
    std::vector<std::vector<PlacedSubdivision>> levels;
};

// Canonical codes from the values the objects and the shared labels use.
WriteError plan_codes(const PreparedMap& map, int length_limit, Codes& codes);

// The code section: the ten codes back to back.
std::vector<std::uint8_t> serialize_codes(const Codes& codes);

// The shared labels, each on a byte boundary; gives every one its offset in
// the area and the map the width of a reference.
BitWriter lay_out_label_area(PreparedMap& map, const Codes& codes);

// Object data, subdivision by subdivision and kind by kind, each object on a
// byte boundary. The subdivisions are written on `threads` threads at once.
WriteError place_objects(const PreparedMap& map, const Codes& codes, std::size_t threads,
                         PlacedData& placed);

}  // namespace tarvo::map::writer::detail
