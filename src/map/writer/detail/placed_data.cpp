#include "map/writer/detail/placed_data.h"

#include <algorithm>

#include "map/writer/prefix_code.h"
#include "util/numeric.h"

namespace tarvo::map::writer::detail {
namespace {

constexpr std::size_t k_max_code_entries = 0xFFFF;  // u16 count of a serialized code

// Calls `visit(subdivision, object, finest)` for every object in file order.
template <class Visit>
void for_each_object(const PreparedMap& map, Visit visit) {
    for (std::size_t l = 0; l < map.levels.size(); ++l) {
        const bool finest = l == map.finest_level();
        for (const PreparedSubdivision& sub : map.levels[l].subdivisions) {
            for (const auto& kind : sub.kinds) {
                for (const PreparedObject& object : kind) {
                    visit(sub, object, finest);
                }
            }
        }
    }
}

}  // namespace

WriteError plan_codes(const PreparedMap& map, int length_limit, Codes& codes) {
    CodeCounts counts;
    CountingSink counter{counts};
    // A shared label's symbols are written once, in the shared area.
    for (const PlannedLabel& label : map.labels.labels()) {
        if (label.shared) {
            emit_label_body(counter, label);
        }
    }
    for_each_object(map, [&](const PreparedSubdivision& sub, const PreparedObject& object,
                             bool finest) { emit_object(counter, map, sub, object, finest); });
    for (std::size_t c = 0; c < codes.size(); ++c) {
        codes[c] = PrefixCode::build(counts[c], length_limit);
        if (codes[c].entries().size() > k_max_code_entries) {
            return WriteError::code_too_large;
        }
    }
    return WriteError::none;
}

std::vector<std::uint8_t> serialize_codes(const Codes& codes) {
    std::vector<std::uint8_t> section;
    for (const PrefixCode& code : codes) {
        const std::vector<std::uint8_t> bytes = code.serialize();
        section.insert(section.end(), bytes.begin(), bytes.end());
    }
    return section;
}

BitWriter lay_out_label_area(PreparedMap& map, const Codes& codes) {
    BitWriter area;
    for (PlannedLabel& label : map.labels.labels()) {
        if (!label.shared) {
            continue;
        }
        label.area_offset = static_cast<std::uint32_t>(area.byte_size());
        WritingSink sink{codes, area};
        sink.bits(label_tag(label.alphabet), 2);
        emit_label_body(sink, label);
        area.align();
        map.label_reference_bits =
            std::max(map.label_reference_bits, util::bit_width(label.area_offset));
    }
    return area;
}

WriteError place_objects(const PreparedMap& map, const Codes& codes, PlacedData& placed) {
    placed.levels.resize(map.levels.size());
    for (std::size_t l = 0; l < map.levels.size(); ++l) {
        const bool finest = l == map.finest_level();
        for (const PreparedSubdivision& sub : map.levels[l].subdivisions) {
            PlacedSubdivision& d = placed.levels[l].emplace_back();
            d.offset = placed.stream.byte_size();
            for (std::size_t k = 0; k < trv::k_data_kind_count; ++k) {
                const std::size_t start = placed.stream.byte_size();
                for (const PreparedObject& object : sub.kinds[k]) {
                    d.object_offsets[k].push_back(placed.stream.byte_size());
                    WritingSink sink{codes, placed.stream};
                    emit_object(sink, map, sub, object, finest);
                    placed.stream.align();
                }
                d.sizes[k] = placed.stream.byte_size() - start;
                if (d.sizes[k] > trv::k_max_data_size) {
                    return WriteError::subdivision_data_too_large;
                }
            }
        }
    }
    return WriteError::none;
}

}  // namespace tarvo::map::writer::detail
