#pragma once

// The last step of writing a map file: where each section lies, the limits
// its offsets must keep, and the bytes of the whole file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/trv_layout.h"
#include "map/writer/bit_writer.h"
#include "map/writer/detail/placed_data.h"
#include "map/writer/detail/prepared_map.h"
#include "map/writer/detail/restriction_list.h"
#include "map/writer/map_writer.h"
#include "map/writer/write_error.h"

namespace tarvo::map::writer::detail {

// Byte offsets of the file's sections, in file order.
struct FileLayout {
    std::size_t code_section = trv::k_header_size;
    std::size_t level_table = 0;
    std::size_t subdivisions = 0;
    std::size_t object_data = 0;
    std::size_t label_area = 0;
    std::size_t restrictions = 0;
    std::size_t total = 0;  // the file's length
};

// Every section's offset; the total length waits for the turn restrictions,
// whose size depends on where the object data lies.
FileLayout plan_sections(std::size_t code_section_size, const PreparedMap& map,
                         const PlacedData& placed, std::size_t label_area_size);

// A file must stay addressable by 32-bit offsets, and every subdivision's
// object data by the 24 bits of its record.
WriteError check_offsets(const FileLayout& layout, const PlacedData& placed);

// What goes into the sections after the header.
struct FileContents {
    const std::vector<std::uint8_t>& code_section;
    const PlacedData& objects;
    const BitWriter& label_area;
    const RestrictionList& restrictions;
};

// The header, the level table with the subdivision records, and the contents.
std::vector<std::uint8_t> write_file(const MapInfo& info, const PreparedMap& map,
                                     const FileLayout& layout, const FileContents& contents);

}  // namespace tarvo::map::writer::detail
