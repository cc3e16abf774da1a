#pragma once

// Byte offsets of the own map format: the header, the level table and the
// subdivision records, shared by the reader and the writer. All integers are
// little-endian and may be unaligned.

#include <cstddef>
#include <cstdint>

#include "map/map_object_kind.h"

namespace tarvo::map::trv {

inline constexpr std::size_t k_header_size = 564;
inline constexpr std::uint8_t k_magic[4] = {'G', 'T', 'R', 'V'};
inline constexpr std::uint32_t k_max_version = 3;

inline constexpr std::size_t k_magic_offset = 0;
inline constexpr std::size_t k_version = 4;
inline constexpr std::size_t k_file_length = 8;
inline constexpr std::size_t k_west = 16;
inline constexpr std::size_t k_south = 20;
inline constexpr std::size_t k_east = 24;
inline constexpr std::size_t k_north = 28;
inline constexpr std::size_t k_most_detailed_bits = 32;
inline constexpr std::size_t k_least_detailed_bits = 34;
inline constexpr std::size_t k_year = 36;
inline constexpr std::size_t k_month = 38;
inline constexpr std::size_t k_day = 39;
inline constexpr std::size_t k_title = 40;
inline constexpr std::size_t k_title_end = 232;
inline constexpr std::size_t k_title_capacity = 32;
inline constexpr std::size_t k_copyright = 232;
inline constexpr std::size_t k_copyright_end = 428;
inline constexpr std::size_t k_copyright_capacity = 63;
inline constexpr std::size_t k_code_section = 428;
inline constexpr std::size_t k_label_base = 432;
inline constexpr std::size_t k_label_reference_bits = 436;
inline constexpr std::size_t k_level_table = 440;
inline constexpr std::size_t k_level_count = 444;
inline constexpr std::size_t k_bias_x = 448;
inline constexpr std::size_t k_bias_y = 452;
inline constexpr std::size_t k_source = 456;
inline constexpr std::size_t k_source_end = 500;
inline constexpr std::size_t k_source_capacity = 43;  // ASCII, one byte kept for the terminator
inline constexpr std::size_t k_flags = 500;
inline constexpr std::uint8_t k_flag_heights_in_metres = 0x01;
inline constexpr std::size_t k_node_count = 504;
inline constexpr std::size_t k_restriction_count = 508;
inline constexpr std::size_t k_restriction_list = 512;
inline constexpr std::size_t k_road_offset_bits = 516;

// A record of the level table.
inline constexpr std::size_t k_level_record_size = 8;
inline constexpr std::size_t k_level_first_subdivision = 0;
inline constexpr std::size_t k_level_subdivision_count = 4;
inline constexpr std::size_t k_level_bits = 6;

// A subdivision record: the fixed part, then up to three size fields of 0-3
// bytes. The object data holds the subdivision's polygons, then its
// polylines, then its points, and the size fields come in that order too;
// the byte length of each sits in two bits of the data word.
inline constexpr std::size_t k_subdivision_fixed_size = 16;
inline constexpr std::size_t k_subdivision_x = 0;
inline constexpr std::size_t k_subdivision_y = 4;
inline constexpr std::size_t k_subdivision_width = 8;
inline constexpr std::size_t k_subdivision_height = 10;
inline constexpr std::size_t k_subdivision_data = 12;
inline constexpr std::uint32_t k_data_offset_mask = 0x00FFFFFFu;
inline constexpr std::uint32_t k_max_data_size = 0x00FFFFFFu;  // what three bytes can hold
inline constexpr std::size_t k_data_kind_count = 3;
inline constexpr ObjectKind k_data_kinds[k_data_kind_count] = {
    ObjectKind::polygon, ObjectKind::polyline, ObjectKind::point};
inline constexpr unsigned k_size_length_shifts[k_data_kind_count] = {24, 26, 28};

// The ten prefix codes of the code section, in their stored order.
enum class Code : std::size_t {
    label_a_characters,
    label_a_lengths,
    label_b_characters,
    label_b_lengths,
    point_types,
    polyline_types,
    polygon_types,
    x_deltas,
    y_deltas,
    vertex_counts,
};
inline constexpr std::size_t k_code_count = 10;

// The code that writes the type of an object of the kind.
constexpr Code type_code(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::point:
            return Code::point_types;
        case ObjectKind::polyline:
            return Code::polyline_types;
        case ObjectKind::polygon:
            return Code::polygon_types;
    }
    return Code::point_types;
}

}  // namespace tarvo::map::trv
