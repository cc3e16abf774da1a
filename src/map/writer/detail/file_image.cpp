/*
 * Assembles the finished map file in memory. plan_sections lays the sections end to end but leaves
 * the total at 0; the caller has to set it before check_offsets tests the limits and write_file
 * sizes its buffer by it. write_file then puts the header, the level table with its records, and
 * the ready-made streams at the planned offsets, so the same contents must be passed to planning
 * and writing.
 */
#include "map/writer/detail/file_image.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

namespace tarvo::map::writer::detail {
namespace {

// Bytes of a size field: none for an empty kind, else as few as hold the size.
std::size_t size_field_bytes(std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // 255 takes one byte, 256 takes two and 65536 takes three.
    return size < 0x100 ? 1 : size < 0x10000 ? 2 : 3;
}

// Records vary in length, because each kind of data adds a size field of 0 to 3 bytes. The sum
// must match what write_levels puts out, or the records would run into the object data planned
// right behind them.
std::size_t records_size(const PlacedData& placed) {
    std::size_t size = 0;
    for (const auto& level : placed.levels) {
        for (const PlacedSubdivision& d : level) {
            size += trv::k_subdivision_fixed_size;
            for (const std::size_t s : d.sizes) {
                size += size_field_bytes(s);
            }
        }
    }
    return size;
}

// The whole file in memory, little-endian at any offset.
class FileBytes {
  public:
    // Starting from zeros gives a defined value to whatever is not written later, such as absent
    // bounds or the tail of a short text.
    explicit FileBytes(std::size_t size) : bytes_(size, 0) {}

    void u8(std::size_t at, std::uint8_t v) { bytes_[at] = v; }
    // Stores the low 16 bits and drops the rest. Like the other writers it expects the field to
    // lie inside the buffer, which does not grow.
    void u16(std::size_t at, std::uint32_t v) {
        bytes_[at] = static_cast<std::uint8_t>(v & 0xFF);
        bytes_[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    void u32(std::size_t at, std::uint32_t v) {
        // The low half goes first, so 0x12345678 is stored as 78 56 34 12.
        u16(at, v & 0xFFFF);
        u16(at + 2, v >> 16);
    }
    // Offsets, lengths and counts, all checked to fit 32 bits before.
    void u32(std::size_t at, std::size_t v) { u32(at, static_cast<std::uint32_t>(v)); }
    void i32(std::size_t at, std::int64_t v) {
        // Negative values are stored in two's complement: -2 becomes FE FF FF FF.
        u32(at, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
    }
    // Up to `capacity` code units; the rest of the field stays zero.
    void text16(std::size_t at, const std::u16string& text, std::size_t capacity) {
        for (std::size_t i = 0; i < std::min(text.size(), capacity); ++i) {
            u16(at + 2 * i, text[i]);
        }
    }
    void ascii(std::size_t at, const std::string& text, std::size_t capacity) {
        for (std::size_t i = 0; i < std::min(text.size(), capacity); ++i) {
            bytes_[at + i] = static_cast<std::uint8_t>(text[i]);
        }
    }
    void copy(std::size_t at, const std::vector<std::uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Moves the buffer out, so this has to be the last call on the object.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

void write_header(FileBytes& out, const MapInfo& info, const PreparedMap& map,
                  const FileLayout& layout, const RestrictionList& restrictions) {
    for (std::size_t i = 0; i < std::size(trv::k_magic); ++i) {
        out.u8(trv::k_magic_offset + i, trv::k_magic[i]);
    }
    out.u32(trv::k_version, info.version);
    out.u32(trv::k_file_length, layout.total);
    // Bounds given by the caller win over the extent of the prepared map. With neither, or with
    // west beyond east, the four fields stay zero.
    const std::optional<MapBounds> bounds = info.bounds ? info.bounds : map.extent;
    if (bounds && bounds->west <= bounds->east) {
        // File units are half map units.
        out.u32(trv::k_west, static_cast<std::uint32_t>(bounds->west) * 2);
        // Doubling in unsigned arithmetic is defined for negative coordinates too: -3 becomes
        // 0xFFFFFFFA, which reads back as -6.
        out.u32(trv::k_south, static_cast<std::uint32_t>(bounds->south) * 2);
        out.u32(trv::k_east, static_cast<std::uint32_t>(bounds->east) * 2);
        out.u32(trv::k_north, static_cast<std::uint32_t>(bounds->north) * 2);
    }
    // Levels are expected from coarsest to finest, so the last one supplies the most detailed
    // bits. These values serve where the caller's info holds 0; a map without levels falls back to
    // 0.
    const int finest_bits = map.levels.empty() ? 0 : map.levels.back().bits;
    const int coarsest_bits = map.levels.empty() ? 0 : map.levels.front().bits;
    out.u16(trv::k_most_detailed_bits,
            info.most_detailed_bits != 0 ? info.most_detailed_bits : finest_bits);
    out.u16(trv::k_least_detailed_bits,
            info.least_detailed_bits != 0 ? info.least_detailed_bits : coarsest_bits);
    out.u16(trv::k_year, info.year);
    out.u8(trv::k_month, info.month);
    out.u8(trv::k_day, info.day);
    out.text16(trv::k_title, info.title, trv::k_title_capacity);
    out.text16(trv::k_copyright, info.copyright, trv::k_copyright_capacity);
    out.u32(trv::k_code_section, layout.code_section);
    out.u32(trv::k_label_base, layout.label_area);
    out.u32(trv::k_label_reference_bits, static_cast<std::uint32_t>(map.label_reference_bits));
    out.u32(trv::k_level_table, layout.level_table);
    out.u32(trv::k_level_count, map.levels.size());
    out.i32(trv::k_bias_x, map.bias_x);
    out.i32(trv::k_bias_y, map.bias_y);
    out.ascii(trv::k_source, info.source, trv::k_source_capacity);
    out.u8(trv::k_flags, info.heights_in_metres ? trv::k_flag_heights_in_metres : 0);
    out.u32(trv::k_node_count, map.node_count);
    out.u32(trv::k_restriction_count, restrictions.count);
    out.u32(trv::k_restriction_list, layout.restrictions);
    out.u32(trv::k_road_offset_bits, static_cast<std::uint32_t>(restrictions.road_offset_bits));
}

// The level table and, after it, every level's subdivision records.
void write_levels(FileBytes& out, const PreparedMap& map, const PlacedData& placed,
                  const FileLayout& layout) {
    // One cursor runs through the records of all levels without a reset, so they lie back to back
    // in table order.
    std::size_t record = layout.subdivisions;
    for (std::size_t l = 0; l < map.levels.size(); ++l) {
        const std::size_t entry = layout.level_table + trv::k_level_record_size * l;
        // The cursor stands at this level's first record here. A level without subdivisions gets
        // the offset at which the next level's records begin, with a count of 0.
        out.u32(entry + trv::k_level_first_subdivision, record);
        out.u16(entry + trv::k_level_subdivision_count,
                static_cast<std::uint32_t>(placed.levels[l].size()));
        out.u16(entry + trv::k_level_bits, static_cast<std::uint32_t>(map.levels[l].bits));
        for (std::size_t s = 0; s < placed.levels[l].size(); ++s) {
            // The prepared and the placed subdivision are matched by position alone, so both lists
            // must keep the same levels and order.
            const PreparedSubdivision& sub = map.levels[l].subdivisions[s];
            const PlacedSubdivision& d = placed.levels[l][s];
            out.i32(record + trv::k_subdivision_x, sub.x);
            out.i32(record + trv::k_subdivision_y, sub.y);
            out.u16(record + trv::k_subdivision_width, static_cast<std::uint32_t>(sub.width));
            out.u16(record + trv::k_subdivision_height, static_cast<std::uint32_t>(sub.height));
            // One word carries both the data offset and, at the shifts above it, the length (0 to
            // 3) of each size field. The parts are joined with OR, so the offset must stay below
            // the limit tested by check_offsets, or it would spill into the lengths.
            auto word = static_cast<std::uint32_t>(layout.object_data + d.offset);
            for (std::size_t k = 0; k < trv::k_data_kind_count; ++k) {
                word |= static_cast<std::uint32_t>(size_field_bytes(d.sizes[k]))
                        << trv::k_size_length_shifts[k];
            }
            out.u32(record + trv::k_subdivision_data, word);
            record += trv::k_subdivision_fixed_size;
            // The sizes follow the fixed part, low byte first, each as long as the word above
            // announced. A size of 300 has length 2 and is written as 2C 01; a size of 0 writes
            // nothing. The cursor moves on with each byte and ends at the next record.
            for (const std::size_t size : d.sizes) {
                for (std::size_t b = 0; b < size_field_bytes(size); ++b) {
                    out.u8(record++, static_cast<std::uint8_t>((size >> (8 * b)) & 0xFF));
                }
            }
        }
    }
}

}  // namespace

FileLayout plan_sections(std::size_t code_section_size, const PreparedMap& map,
                         const PlacedData& placed, std::size_t label_area_size) {
    FileLayout layout;
    // Each offset is the previous one plus that section's size, starting from the code section
    // right behind the header. A change to one section's size therefore moves all that follow it.
    layout.level_table = layout.code_section + code_section_size;
    layout.subdivisions = layout.level_table + trv::k_level_record_size * map.levels.size();
    layout.object_data = layout.subdivisions + records_size(placed);
    // byte_size counts a part-filled last byte as a whole one, so the label area starts on a fresh
    // byte.
    layout.label_area = layout.object_data + placed.stream.byte_size();
    layout.restrictions = layout.label_area + label_area_size;
    return layout;
}

WriteError check_offsets(const FileLayout& layout, const PlacedData& placed) {
    // A length of exactly 0xFFFFFFFF still passes, since the 32-bit length field can hold it.
    if (layout.total > std::numeric_limits<std::uint32_t>::max()) {
        return WriteError::file_too_large;
    }
    for (const auto& level : placed.levels) {
        for (const PlacedSubdivision& d : level) {
            // The start of each subdivision's data is what counts, as that is what its record
            // stores; the data of the last one may extend past the limit.
            if (layout.object_data + d.offset >= MapWriter::k_data_offset_limit) {
                return WriteError::data_beyond_offset_limit;
            }
        }
    }
    return WriteError::none;
}

std::vector<std::uint8_t> write_file(const MapInfo& info, const PreparedMap& map,
                                     const FileLayout& layout, const FileContents& contents) {
    // The buffer keeps this size, so the total must reach the end of the restriction list. The
    // sections do not overlap, which makes the order of the writes below free.
    FileBytes out(layout.total);
    write_header(out, info, map, layout, contents.restrictions);
    out.copy(layout.code_section, contents.code_section);
    write_levels(out, map, contents.objects, layout);
    out.copy(layout.object_data, contents.objects.stream.bytes());
    out.copy(layout.label_area, contents.label_area.bytes());
    out.copy(layout.restrictions, contents.restrictions.stream.bytes());
    return out.take();
}

}  // namespace tarvo::map::writer::detail
