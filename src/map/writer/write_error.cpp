/*
 * Gives each write error its text for the user and tells whether splitting the map could help.
 * Both public functions read a row of one constant table through info_of(), which uses the error's
 * number as the row index. The table must therefore follow the enumeration, and a compile-time
 * check holds it to that order.
 */
#include "map/writer/write_error.h"

#include <cstddef>
#include <iterator>

namespace tarvo::map::writer {
namespace {

struct ErrorInfo {
    WriteError error;
    const char* text;
    // True for the errors that come from too much data for one file rather than from a single bad
    // object; too_big_for_one_file() returns it as it stands.
    bool too_big;
};

// In the order of the enumeration.
constexpr ErrorInfo k_errors[] = {
    {WriteError::none, "", false},
    {WriteError::object_without_vertices, "an object has no vertices", false},
    {WriteError::road_node_beyond_count, "a road vertex names a node beyond the node count", false},
    {WriteError::too_many_vertices, "an object has more than 65536 vertices", false},
    {WriteError::subdivision_too_wide, "a subdivision is wider or taller than 65535 level units",
     false},
    {WriteError::subdivision_corner_out_of_range,
     "a subdivision corner lies outside the coordinate range", false},
    {WriteError::restriction_not_on_a_road,
     "a turn restriction names an object that is no road of the finest level", false},
    {WriteError::restriction_node_beyond_count,
     "a turn restriction names a node beyond the node count", false},
    {WriteError::code_too_large, "a prefix code has more than 65535 entries", false},
    {WriteError::too_many_subdivisions, "a level has more than 65535 subdivisions", true},
    {WriteError::subdivision_data_too_large, "the objects of one subdivision take more than 16 MB",
     true},
    {WriteError::file_too_large, "the map is larger than 4 GB", true},
    {WriteError::data_beyond_offset_limit,
     "the object data passes the 16 MB a single map file can address", true},
};

// Compares each row's error with its position, so a swapped row or one missing from the middle
// stops the build. A new error needs its row at the matching place.
constexpr bool in_enumeration_order() {
    for (std::size_t i = 0; i < std::size(k_errors); ++i) {
        if (static_cast<std::size_t>(k_errors[i].error) != i) {
            return false;
        }
    }
    return true;
}
static_assert(in_enumeration_order());

// A number past the last row gets the row of `none`: an empty text and no advice to split.
const ErrorInfo& info_of(WriteError error) {
    const auto index = static_cast<std::size_t>(error);
    return index < std::size(k_errors) ? k_errors[index] : k_errors[0];
}

}  // namespace

const char* write_error_text(WriteError error) {
    return info_of(error).text;
}

bool too_big_for_one_file(WriteError error) {
    return info_of(error).too_big;
}

}  // namespace tarvo::map::writer
