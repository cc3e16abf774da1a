#pragma once

// Why a map file could not be written, as a value its caller decides by; the
// text beside it is for the user.

#include <cstdint>

namespace tarvo::map::writer {

enum class WriteError : std::uint8_t {
    none,
    // The objects themselves are beyond what the format can hold.
    object_without_vertices,
    road_node_beyond_count,
    too_many_vertices,
    subdivision_too_wide,
    subdivision_corner_out_of_range,
    restriction_not_on_a_road,
    restriction_node_beyond_count,
    code_too_large,
    // The objects are fine, but too many of them for one file.
    too_many_subdivisions,
    subdivision_data_too_large,
    file_too_large,
    data_beyond_offset_limit,
};

// What went wrong, in words ("a level has more than 65535 subdivisions").
const char* write_error_text(WriteError error);

// Whether the same objects, spread over several smaller files (the tiles of
// an atlas), would fit.
bool too_big_for_one_file(WriteError error);

}  // namespace tarvo::map::writer
