/*
 * Turns a prepared map into the bits of its object data by running the same objects through two
 * sinks: plan_codes counts the values they use and builds the prefix codes, and place_objects
 * writes those values with the codes. Both passes have to produce the same values, since a value
 * that was never counted may have no code. lay_out_label_area comes between them, because it puts
 * the label offsets and the reference width into the map that place_objects is given.
 */
#include "map/writer/detail/placed_data.h"

#include <algorithm>

#include "map/writer/prefix_code.h"
#include "util/numeric.h"
#include "util/parallel.h"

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

// One set of counts covers the whole map, so all levels share the same codes. On an error the
// codes before the failing one are already replaced, so the caller must drop the whole set.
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
        // With 65536 entries the 16-bit count would wrap to 0.
        if (codes[c].entries().size() > k_max_code_entries) {
            return WriteError::code_too_large;
        }
    }
    return WriteError::none;
}

// Nothing marks where one code ends and the next begins, so the order of Codes is part of the file
// format.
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
        // Taken before the label is written. The align() after the previous label makes this an
        // exact byte position.
        label.area_offset = static_cast<std::uint32_t>(area.byte_size());
        WritingSink sink{codes, area};
        sink.bits(label_tag(label.alphabet), 2);
        emit_label_body(sink, label);
        area.align();
        // The largest offset sets the width for all references: offsets 0, 9 and 300 need 9 bits.
        map.label_reference_bits =
            std::max(map.label_reference_bits, util::bit_width(label.area_offset));
    }
    return area;
}

WriteError place_objects(const PreparedMap& map, const Codes& codes, std::size_t threads,
                         PlacedData& placed) {
    // Every object ends on a byte boundary, so each subdivision's data is
    // written on its own and the pieces are put together in file order.
    struct Piece {
        std::size_t level;
        const PreparedSubdivision* sub;
        BitWriter stream;
        PlacedSubdivision placed;
        WriteError error = WriteError::none;
    };
    // Filled completely before the threads start, because growing the vector later would move
    // pieces that are being written.
    std::vector<Piece> pieces;
    for (std::size_t l = 0; l < map.levels.size(); ++l) {
        for (const PreparedSubdivision& sub : map.levels[l].subdivisions) {
            pieces.push_back({l, &sub, {}, {}});
        }
    }
    auto write_piece = [&](Piece& piece) {
        const bool finest = piece.level == map.finest_level();
        PlacedSubdivision& d = piece.placed;
        for (std::size_t k = 0; k < trv::k_data_kind_count; ++k) {
            const std::size_t start = piece.stream.byte_size();
            for (const PreparedObject& object : piece.sub->kinds[k]) {
                // Counted from the start of the piece for now; the merge below adds the place of
                // the subdivision.
                d.object_offsets[k].push_back(piece.stream.byte_size());
                WritingSink sink{codes, piece.stream};
                emit_object(sink, map, *piece.sub, object, finest);
                piece.stream.align();
            }
            d.sizes[k] = piece.stream.byte_size() - start;
            // The error stays in the piece, and the other pieces are still written.
            if (d.sizes[k] > trv::k_max_data_size) {
                piece.error = WriteError::subdivision_data_too_large;
                return;
            }
        }
    };
    util::run_parallel(pieces.size(), threads, [&](std::size_t p) { write_piece(pieces[p]); });
    placed.levels.resize(map.levels.size());
    // Going through the pieces in file order makes the reported error the first one in the file,
    // whatever thread finished first.
    for (Piece& piece : pieces) {
        if (piece.error != WriteError::none) {
            return piece.error;
        }
        PlacedSubdivision& d = placed.levels[piece.level].emplace_back(std::move(piece.placed));
        // If the first piece has 100 bytes, the second gets offset 100, and its object at 12 moves
        // to 112.
        d.offset = placed.stream.byte_size();
        for (auto& offsets : d.object_offsets) {
            for (std::size_t& o : offsets) {
                o += d.offset;
            }
        }
        placed.stream.append(piece.stream);
        // Frees the bits already appended, so the object data is not held twice until the end.
        piece.stream = BitWriter{};
    }
    return WriteError::none;
}

}  // namespace tarvo::map::writer::detail
