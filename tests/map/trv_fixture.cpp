/*
 * Turns a MapRecipe into the bytes of a map file and notes where its sections landed. build_map
 * first walks all objects twice, once for the smallest coordinate steps and once for the values
 * that need codes, because the Encoder can write nothing until biases and codebooks are settled.
 * The file is then appended in order: header, code lists, level table, subdivision records, object
 * data, shared labels, restrictions. Offsets known only later are patched into space reserved
 * earlier. A recipe can override codes, biases and size fields, and sample_map supplies a ready
 * one.
 */
#include "map/trv_fixture.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

namespace tarvo::map::testing {

// Bits go in lowest first and fill each byte from its lowest bit upwards. Starting on a new byte,
// write(2, 2) and then write(1, 1) give 0, 1, 1 and so the byte 0x06. Zero bits write nothing, and
// more than 64 would shift value too far.
void BitWriter::write(std::uint64_t value, unsigned bits) {
    for (unsigned i = 0; i < bits; ++i) {
        // used_ counts the bits taken in the last byte. A new byte is opened only when a bit needs
        // it, and it must start at zero because only set bits are stored below.
        if (used_ == 8) {
            bytes_.push_back(0);
            used_ = 0;
        }
        if ((value >> i) & 1u) {
            bytes_.back() |= static_cast<std::uint8_t>(1u << used_);
        }
        ++used_;
    }
}

// Declares the last byte full without adding one, so the next write starts a new byte and a second
// align changes nothing.
void BitWriter::align() {
    used_ = 8;
}

void append_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Lowest byte first, as for all multi-byte numbers in the file.
void append_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Overwrites bytes that are already there. at() throws if the field reaches past the end, so the
// space must be reserved before it is patched.
void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void put_u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
    out.at(at) = static_cast<std::uint8_t>(v);
    out.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

// A 16-bit count, then for each entry its value, its code length in bits and the code itself in as
// few bytes as hold it: none for length 0, one for 8, two for 9.
void append_code_list(std::vector<std::uint8_t>& out, const CodeList& list) {
    append_u16(out, static_cast<std::uint16_t>(list.size()));
    for (const CodeEntry& e : list) {
        append_u16(out, e.value);
        out.push_back(e.length);
        for (unsigned b = 0; b < (e.length + 7u) / 8u; ++b) {
            out.push_back(static_cast<std::uint8_t>(e.bits >> (8 * b)));
        }
    }
}

namespace {

// Number of bits up to the highest set one: 0 gives 0, 1 gives 1, 255 gives 8 and 256 gives 9.
unsigned width_of(std::uint64_t v) {
    unsigned w = 0;
    while (v != 0) {
        ++w;
        v >>= 1;
    }
    return w;
}

// Codebooks and value sets are arrays indexed by CodeId, so every id in use must lie below this
// count.
constexpr std::size_t k_code_count = 10;

// The same entries held twice: list in the order in which they are written to the file, by_value
// for finding the code of a value while encoding.
struct Codebook {
    CodeList list;
    std::map<std::uint16_t, CodeEntry> by_value;

    void put(BitWriter& w, std::uint32_t value) const {
        const auto it = by_value.find(static_cast<std::uint16_t>(value));
        // The lookup above sees just the low 16 bits, so without the range test 0x10005 would pass
        // as 5. A negative number cast to unsigned is caught here as well.
        if (value > 0xFFFF || it == by_value.end()) {
            throw std::logic_error("fixture value without a code");
        }
        w.write(it->second.bits, it->second.length);
    }
};

// Gives every value a code of the same length, numbered from 0 in ascending order as the set
// yields them. Five values need width_of(4) = 3 bits.
Codebook fixed_length_code(const std::set<std::uint16_t>& values) {
    Codebook book;
    // A single value needs no bits at all, since there is nothing to tell apart. Handling the
    // empty set here also keeps size() - 1 from wrapping round.
    const unsigned length = values.size() <= 1 ? 0 : width_of(values.size() - 1);
    std::uint64_t index = 0;
    for (const std::uint16_t v : values) {
        book.list.push_back({v, static_cast<std::uint8_t>(length), index++});
    }
    for (const CodeEntry& e : book.list) {
        book.by_value.emplace(e.value, e);
    }
    return book;
}

// Takes the recipe's list as it stands. If a value occurs twice, both entries reach the file but
// encoding uses the first, because emplace keeps what is there.
Codebook given_code(const CodeList& list) {
    Codebook book;
    book.list = list;
    for (const CodeEntry& e : list) {
        book.by_value.emplace(e.value, e);
    }
    return book;
}

// Writes labels and objects with the settings that build_map has worked out; codes, biases and
// node_width must be filled in before the first call. It refers to the recipe rather than copying
// it, so the recipe has to outlive it.
struct Encoder {
    const MapRecipe& recipe;
    std::array<Codebook, k_code_count> codes;
    std::int32_t bias_x = 0;
    std::int32_t bias_y = 0;
    unsigned node_width = 0;

    const Codebook& code(CodeId id) const { return codes[static_cast<std::size_t>(id)]; }

    // The length and then each UTF-16 unit, using the pair of codes that belongs to the chosen
    // alphabet. Inline and shared labels both come through here.
    void label_symbols(BitWriter& w, bool alphabet_a, const std::u16string& symbols) const {
        code(alphabet_a ? CodeId::label_a_lengths : CodeId::label_b_lengths)
            .put(w, static_cast<std::uint32_t>(symbols.size()));
        for (const char16_t s : symbols) {
            code(alphabet_a ? CodeId::label_a_characters : CodeId::label_b_characters).put(w, s);
        }
    }

    // Writes one object: label, type, road bits, first vertex, then the remaining vertices as
    // steps. kind is 0 for points, 1 for polylines and 2 for polygons, and picks the code for the
    // type.
    void object(BitWriter& w, const ObjectRecipe& o, int kind, const SubdivisionRecipe& sub,
                bool finest, const std::vector<std::uint32_t>& shared_offsets) const {
        switch (o.label.kind) {
            case LabelRecipe::Kind::none:
                w.write(0, 2);
                break;
            case LabelRecipe::Kind::inline_a:
                w.write(1, 2);
                label_symbols(w, true, o.label.symbols);
                break;
            case LabelRecipe::Kind::inline_b:
                w.write(3, 2);
                label_symbols(w, false, o.label.symbols);
                break;
            case LabelRecipe::Kind::reference:
                w.write(2, 2);
                // The reference is the label's byte offset within the shared area, not its index.
                // An index without a label throws, and an offset wider than label_reference_bits
                // would lose its upper bits.
                w.write(shared_offsets.at(o.label.shared), recipe.label_reference_bits);
                break;
        }
        const CodeId type_codes[] = {CodeId::point_types, CodeId::polyline_types,
                                     CodeId::polygon_types};
        code(type_codes[kind]).put(w, o.type);
        // Road bits exist only for polylines of the finest level in a map that has nodes. With
        // node_count 0 even an object marked as a road gets no flag.
        const bool roads = kind == 1 && finest && recipe.node_count != 0;
        if (roads) {
            w.write_bit(o.road);
            if (o.road) {
                w.write_bit(o.road_attributes.has_value());
                if (o.road_attributes) {
                    w.write(*o.road_attributes, 16);
                }
            }
        }
        const auto [x0, y0] = o.vertices.at(0);
        // The first vertex is stored relative to the subdivision's corner, in just enough bits for
        // the subdivision's size: 10 for a width of 1000. A vertex outside the subdivision would
        // lose its upper bits.
        w.write(static_cast<std::uint32_t>(x0 - sub.x), width_of(sub.width));
        w.write(static_cast<std::uint32_t>(y0 - sub.y), width_of(sub.height));
        if (kind == 0) {
            w.align();
            return;
        }
        // Counts the steps that follow, so the first vertex is left out.
        code(CodeId::vertex_counts).put(w, static_cast<std::uint32_t>(o.vertices.size() - 1));
        // For a road, writes a presence bit after each vertex, followed by the node number if
        // there is one. nodes may be shorter than vertices; the rest count as having no node.
        const auto node = [&](std::size_t i) {
            if (!(roads && o.road)) {
                return;
            }
            const std::optional<std::uint32_t> n = i < o.nodes.size() ? o.nodes[i] : std::nullopt;
            w.write_bit(n.has_value());
            if (n) {
                w.write(*n, node_width);
            }
        };
        node(0);
        for (std::size_t i = 1; i < o.vertices.size(); ++i) {
            // Codes hold no negative numbers, so the bias is added first. With a bias of 390 a
            // step of -390 is coded as 0 and one of 390 as 780.
            code(CodeId::x_deltas)
                .put(w, static_cast<std::uint32_t>(o.vertices[i].first - o.vertices[i - 1].first +
                                                   bias_x));
            code(CodeId::y_deltas)
                .put(w, static_cast<std::uint32_t>(o.vertices[i].second - o.vertices[i - 1].second +
                                                   bias_y));
            node(i);
        }
        // Polylines end with one more bit, which is left clear here; polygons have none.
        if (kind == 1) {
            w.write_bit(false);
        }
        w.align();
    }
};

// Calls f with each object and its kind number. The visiting order differs from the order in the
// file, which does no harm because the callers merely gather minimums and sets.
template <typename F>
void for_each_object(const MapRecipe& recipe, F f) {
    for (const LevelRecipe& level : recipe.levels) {
        for (const SubdivisionRecipe& sub : level.subdivisions) {
            for (const ObjectRecipe& o : sub.points) {
                f(o, 0);
            }
            for (const ObjectRecipe& o : sub.polylines) {
                f(o, 1);
            }
            for (const ObjectRecipe& o : sub.polygons) {
                f(o, 2);
            }
        }
    }
}

// Bytes needed for a data size: 0 for 0, 1 for 255, 2 for 256. A forced length wins, but the
// subdivision record has two bits for it, so it must not exceed 3.
unsigned field_length(std::uint32_t size, const std::optional<unsigned>& forced) {
    if (forced) {
        return *forced;
    }
    return (width_of(size) + 7) / 8;
}

}  // namespace

BuiltMap build_map(const MapRecipe& recipe) {
    Encoder enc{recipe};
    std::array<std::set<std::uint16_t>, k_code_count> values;
    const auto add = [&](CodeId id, std::int64_t v) {
        // A forced bias that leaves some step negative ends here, and so does a line or polygon
        // without vertices, whose count would be -1.
        if (v < 0 || v > 0xFFFF) {
            throw std::logic_error("fixture value out of the code range");
        }
        values[static_cast<std::size_t>(id)].insert(static_cast<std::uint16_t>(v));
    };
    const auto add_label = [&](bool a, const std::u16string& s) {
        add(a ? CodeId::label_a_lengths : CodeId::label_b_lengths,
            static_cast<std::int64_t>(s.size()));
        for (const char16_t c : s) {
            add(a ? CodeId::label_a_characters : CodeId::label_b_characters, c);
        }
    };
    // Starting from 0 keeps the biases from going negative when all steps lead upwards. In
    // sample_map the smallest steps are -390 in x and -20 in y, which gives biases of 390 and 20.
    std::int64_t min_dx = 0, min_dy = 0;
    for_each_object(recipe, [&](const ObjectRecipe& o, int kind) {
        for (std::size_t i = 1; i < o.vertices.size(); ++i) {
            min_dx = std::min<std::int64_t>(min_dx, o.vertices[i].first - o.vertices[i - 1].first);
            min_dy =
                std::min<std::int64_t>(min_dy, o.vertices[i].second - o.vertices[i - 1].second);
        }
        (void)kind;
    });
    enc.bias_x = recipe.bias_x.value_or(static_cast<std::int32_t>(-min_dx));
    enc.bias_y = recipe.bias_y.value_or(static_cast<std::int32_t>(-min_dy));
    // Nodes are numbered from 0, so the width follows from the highest number: 18 nodes need
    // width_of(17) = 5 bits.
    enc.node_width = recipe.node_count == 0 ? 0 : width_of(recipe.node_count - 1);

    // The second pass needs the biases from the first. It has to gather every value that
    // Encoder::object puts through a code; one left out would make Codebook::put throw.
    for_each_object(recipe, [&](const ObjectRecipe& o, int kind) {
        if (o.label.kind == LabelRecipe::Kind::inline_a) {
            add_label(true, o.label.symbols);
        } else if (o.label.kind == LabelRecipe::Kind::inline_b) {
            add_label(false, o.label.symbols);
        }
        const CodeId type_codes[] = {CodeId::point_types, CodeId::polyline_types,
                                     CodeId::polygon_types};
        add(type_codes[kind], o.type);
        if (kind != 0) {
            add(CodeId::vertex_counts, static_cast<std::int64_t>(o.vertices.size()) - 1);
            for (std::size_t i = 1; i < o.vertices.size(); ++i) {
                add(CodeId::x_deltas,
                    std::int64_t{o.vertices[i].first} - o.vertices[i - 1].first + enc.bias_x);
                add(CodeId::y_deltas,
                    std::int64_t{o.vertices[i].second} - o.vertices[i - 1].second + enc.bias_y);
            }
        }
    });
    // Shared labels use the same codes as inline ones, so their lengths and characters must be in
    // the sets too. Tag 1 selects alphabet a and any other tag b.
    for (const SharedLabel& l : recipe.shared_labels) {
        add_label(l.tag == 1, l.symbols);
    }
    for (std::size_t i = 0; i < k_code_count; ++i) {
        const auto given = recipe.codes.find(static_cast<CodeId>(i));
        // A given list replaces the gathered one completely, so it must itself cover every value
        // in use.
        enc.codes[i] =
            given != recipe.codes.end() ? given_code(given->second) : fixed_length_code(values[i]);
    }

    // Shared label area, laid out first so that references know their values.
    std::vector<std::uint8_t> label_area;
    std::vector<std::uint32_t> shared_offsets;
    // Each label gets its own writer and so starts on a byte boundary. Its offset is taken before
    // its bytes are added, which makes the first one 0.
    for (const SharedLabel& l : recipe.shared_labels) {
        BitWriter w;
        w.write(l.tag, 2);
        enc.label_symbols(w, l.tag == 1, l.symbols);
        shared_offsets.push_back(static_cast<std::uint32_t>(label_area.size()));
        label_area.insert(label_area.end(), w.bytes().begin(), w.bytes().end());
    }

    BuiltMap built;
    std::vector<std::uint8_t>& out = built.bytes;
    // The fixed header, zeroed so that fields not set below read as 0. The total size and the
    // section offsets are filled in when their values are known.
    out.assign(564, 0);
    out[0] = 'G';
    out[1] = 'T';
    out[2] = 'R';
    out[3] = 'V';
    put_u32(out, 4, recipe.version);
    put_u32(out, 16, static_cast<std::uint32_t>(recipe.west));
    put_u32(out, 20, static_cast<std::uint32_t>(recipe.south));
    put_u32(out, 24, static_cast<std::uint32_t>(recipe.east));
    put_u32(out, 28, static_cast<std::uint32_t>(recipe.north));
    put_u16(out, 32, recipe.most_detailed_bits);
    put_u16(out, 34, recipe.least_detailed_bits);
    put_u16(out, 36, recipe.year);
    out[38] = recipe.month;
    out[39] = recipe.day;
    // The title has room for 96 UTF-16 units between bytes 40 and 232. A longer one is cut, and
    // one of exactly 96 leaves no zero after it.
    for (std::size_t i = 0; i < recipe.title.size() && 40 + 2 * i + 1 < 232; ++i) {
        put_u16(out, 40 + 2 * i, recipe.title[i]);
    }
    for (std::size_t i = 0; i < recipe.copyright.size() && 232 + 2 * i + 1 < 428; ++i) {
        put_u16(out, 232 + 2 * i, recipe.copyright[i]);
    }
    put_u32(out, 436, recipe.label_reference_bits);
    put_u32(out, 444, static_cast<std::uint32_t>(recipe.levels.size()));
    put_u32(out, 448, static_cast<std::uint32_t>(enc.bias_x));
    put_u32(out, 452, static_cast<std::uint32_t>(enc.bias_y));
    for (std::size_t i = 0; i < recipe.source.size() && 456 + i < 500; ++i) {
        out[456 + i] = static_cast<std::uint8_t>(recipe.source[i]);
    }
    out[500] = recipe.heights_in_metres ? 1 : 0;
    put_u32(out, 504, recipe.node_count);
    put_u32(out, 508, static_cast<std::uint32_t>(recipe.restrictions.size()));
    put_u32(out, 516, recipe.road_offset_bits);

    built.code_section = out.size();
    put_u32(out, 428, static_cast<std::uint32_t>(out.size()));
    for (const Codebook& c : enc.codes) {
        append_code_list(out, c.list);
    }
    built.level_table = out.size();
    put_u32(out, 440, static_cast<std::uint32_t>(out.size()));
    // Reserves eight bytes for each level. They are filled in later, when the place of each
    // level's first record is known.
    out.resize(out.size() + 8 * recipe.levels.size());

    // Object data of every subdivision, then the records that point at it.
    struct SubData {
        std::vector<std::uint8_t> polygons, polylines, points;
    };
    std::vector<std::vector<SubData>> data(recipe.levels.size());
    for (std::size_t li = 0; li < recipe.levels.size(); ++li) {
        // The last level in the recipe counts as the finest, whatever its bits say.
        const bool finest = li + 1 == recipe.levels.size();
        for (const SubdivisionRecipe& sub : recipe.levels[li].subdivisions) {
            SubData d;
            const auto encode = [&](const std::vector<ObjectRecipe>& objects, int kind,
                                    std::vector<std::uint8_t>& into) {
                for (const ObjectRecipe& o : objects) {
                    // A writer for each object makes every object start on a byte boundary.
                    BitWriter w;
                    enc.object(w, o, kind, sub, finest, shared_offsets);
                    into.insert(into.end(), w.bytes().begin(), w.bytes().end());
                }
            };
            encode(sub.polygons, 2, d.polygons);
            encode(sub.polylines, 1, d.polylines);
            encode(sub.points, 0, d.points);
            data[li].push_back(std::move(d));
        }
    }
    // Each record holds the position of its object data, which comes after all the records, so
    // their total size has to be known before the first is written. Every record has 16 fixed
    // bytes (4 + 4 + 2 + 2 + 4) and its size fields. These lengths must match those written below,
    // or all data offsets would be off.
    std::size_t records_size = 0;
    for (std::size_t li = 0; li < recipe.levels.size(); ++li) {
        for (std::size_t si = 0; si < recipe.levels[li].subdivisions.size(); ++si) {
            const SubdivisionRecipe& sub = recipe.levels[li].subdivisions[si];
            const SubData& d = data[li][si];
            records_size +=
                16 +
                field_length(static_cast<std::uint32_t>(d.polygons.size()), sub.polygon_field) +
                field_length(static_cast<std::uint32_t>(d.polylines.size()), sub.polyline_field) +
                field_length(static_cast<std::uint32_t>(d.points.size()), sub.point_field);
        }
    }
    std::size_t data_at = out.size() + records_size;
    built.subdivision_records.resize(recipe.levels.size());
    built.data_offsets.resize(recipe.levels.size());
    for (std::size_t li = 0; li < recipe.levels.size(); ++li) {
        const LevelRecipe& level = recipe.levels[li];
        const std::size_t entry = built.level_table + 8 * li;
        put_u32(out, entry, static_cast<std::uint32_t>(out.size()));
        put_u16(out, entry + 4, static_cast<std::uint16_t>(level.subdivisions.size()));
        put_u16(out, entry + 6, level.bits);
        for (std::size_t si = 0; si < level.subdivisions.size(); ++si) {
            const SubdivisionRecipe& sub = level.subdivisions[si];
            const SubData& d = data[li][si];
            built.subdivision_records[li].push_back(out.size());
            built.data_offsets[li].push_back(data_at);
            const std::uint32_t sizes[] = {static_cast<std::uint32_t>(d.polygons.size()),
                                           static_cast<std::uint32_t>(d.polylines.size()),
                                           static_cast<std::uint32_t>(d.points.size())};
            const unsigned fields[] = {field_length(sizes[0], sub.polygon_field),
                                       field_length(sizes[1], sub.polyline_field),
                                       field_length(sizes[2], sub.point_field)};
            append_u32(out, static_cast<std::uint32_t>(sub.x));
            append_u32(out, static_cast<std::uint32_t>(sub.y));
            append_u16(out, sub.width);
            append_u16(out, sub.height);
            // One word holds the data offset in its low 24 bits and above it the lengths of the
            // three size fields, two bits each. Offset 0x1234 with lengths 1, 2 and 0 gives
            // 0x09001234. An offset of 0x1000000 or more would spill into the lengths.
            append_u32(out, static_cast<std::uint32_t>(data_at) | fields[0] << 24 |
                                fields[1] << 26 | fields[2] << 28);
            for (int k = 0; k < 3; ++k) {
                // A forced length of 0 leaves the size out, and one that is too short drops its
                // upper bytes.
                for (unsigned b = 0; b < fields[k]; ++b) {
                    out.push_back(static_cast<std::uint8_t>(sizes[k] >> (8 * b)));
                }
            }
            // Moves past this subdivision's data. The loop that appends the data must keep the
            // same order of levels and subdivisions for these offsets to hold.
            data_at += sizes[0] + sizes[1] + sizes[2];
        }
    }
    for (std::size_t li = 0; li < recipe.levels.size(); ++li) {
        for (const SubData& d : data[li]) {
            out.insert(out.end(), d.polygons.begin(), d.polygons.end());
            out.insert(out.end(), d.polylines.begin(), d.polylines.end());
            out.insert(out.end(), d.points.begin(), d.points.end());
        }
    }
    built.label_area = out.size();
    put_u32(out, 432, static_cast<std::uint32_t>(out.size()));
    // Turns offsets within the label area into positions in the whole file; the objects keep the
    // relative ones.
    for (const std::uint32_t o : shared_offsets) {
        built.shared_label_offsets.push_back(built.label_area + o);
    }
    out.insert(out.end(), label_area.begin(), label_area.end());

    put_u32(out, 512, static_cast<std::uint32_t>(out.size()));
    // All restrictions share one bit stream without alignment between them, so a record may start
    // in the middle of a byte.
    BitWriter r;
    for (const RestrictionRecipe& rs : recipe.restrictions) {
        r.write(rs.from, enc.node_width);
        r.write(rs.via, enc.node_width);
        r.write(rs.to, enc.node_width);
        r.write(rs.from_road, recipe.road_offset_bits);
        r.write(rs.to_road, recipe.road_offset_bits);
        r.write_bit(rs.extra);
        // The extra part is a 5-bit count followed by that many zero bits. A count of 3 adds 8
        // bits after the flag.
        if (rs.extra) {
            r.write(rs.extra_count, 5);
            r.write(0, rs.extra_count);
        }
    }
    out.insert(out.end(), r.bytes().begin(), r.bytes().end());
    // The total size comes last, when nothing more will be appended.
    put_u32(out, 8, static_cast<std::uint32_t>(out.size()));
    return built;
}

// Builds a coarse level with one subdivision and a fine level of tiles by tiles subdivisions that
// all hold the same objects. Between them the objects use every kind of label, a road with nodes,
// and plain points, lines and polygons.
MapRecipe sample_map(int tiles) {
    MapRecipe recipe;
    recipe.source = "OpenStreetMap";
    recipe.node_count = static_cast<std::uint32_t>(tiles * tiles * 2);
    recipe.shared_labels = {{1, u"Ленина"}, {3, u"Main Street"}};
    const std::int32_t origin_x = 0x2000;  // level units at 24 bits
    const std::int32_t origin_y = 0x4000;
    const std::uint16_t size = 1000;

    LevelRecipe coarse{20, {}};
    LevelRecipe fine{24, {}};
    std::uint32_t node = 0;
    for (int row = 0; row < tiles; ++row) {
        for (int col = 0; col < tiles; ++col) {
            SubdivisionRecipe sub;
            // Tiles lie edge to edge, 1000 level units apart.
            sub.x = origin_x + col * size;
            sub.y = origin_y + row * size;
            sub.width = size;
            sub.height = size;
            const std::int32_t x = sub.x;
            const std::int32_t y = sub.y;
            sub.polygons.push_back(
                {0x4E,
                 {},
                 {{x + 10, y + 10}, {x + 400, y + 10}, {x + 400, y + 300}, {x + 10, y + 300}}});
            sub.polygons.push_back({0x3C,
                                    {LabelRecipe::Kind::inline_a, u"Озеро", 0},
                                    {{x + 500, y + 500}, {x + 700, y + 520}, {x + 650, y + 800}}});
            ObjectRecipe road{
                0x06,
                {LabelRecipe::Kind::reference, {}, 0},
                {{x + 5, y + 100}, {x + 300, y + 120}, {x + 600, y + 110}, {x + 990, y + 140}}};
            road.road = true;
            road.road_attributes = 0x40;
            // Nodes sit at the two ends of the road. Each tile takes the next two numbers, which
            // is why node_count is twice the number of tiles, and roads of different tiles share
            // no node.
            road.nodes = {node, std::nullopt, std::nullopt, node + 1};
            node += 2;
            sub.polylines.push_back(road);
            sub.polylines.push_back({0x01,
                                     {LabelRecipe::Kind::inline_b, u"M1", 0},
                                     {{x + 20, y + 900}, {x + 980, y + 880}}});
            sub.polylines.push_back({0x20,
                                     {LabelRecipe::Kind::inline_a, u"1000", 0},
                                     {{x + 100, y + 600}, {x + 200, y + 650}, {x + 250, y + 700}}});
            sub.points.push_back(
                {0x0800, {LabelRecipe::Kind::inline_a, u"Тарвоград", 0}, {{x + 500, y + 500}}});
            // The string is built in two pieces because a \x escape takes in all hex digits that
            // follow: written as one, the 5000 would become part of the character.
            sub.points.push_back(
                {0x6616,
                 {LabelRecipe::Kind::inline_a, std::u16string(u"Пик\x1f") + u"5000", 0},
                 {{x + 800, y + 200}}});
            sub.points.push_back(
                {0x2A00, {LabelRecipe::Kind::reference, {}, 1}, {{x + 300, y + 300}}});
            fine.subdivisions.push_back(sub);
        }
    }
    SubdivisionRecipe overview;
    // Four bits fewer make a coarse unit 16 fine ones, so 0x2000 becomes 0x200.
    overview.x = origin_x >> 4;
    overview.y = origin_y >> 4;
    // The added 1 covers what the division drops: three tiles give 3000 / 16 + 1 = 188.
    overview.width = static_cast<std::uint16_t>(size * tiles / 16 + 1);
    overview.height = overview.width;
    overview.polylines.push_back(
        {0x01, {}, {{overview.x, overview.y}, {overview.x + overview.width - 1, overview.y + 1}}});
    overview.points.push_back({0x0800,
                               {LabelRecipe::Kind::inline_a, u"Тарвоград", 0},
                               {{overview.x + 3, overview.y + 3}}});
    coarse.subdivisions.push_back(overview);
    // The fine level must come last, since build_map writes road bits for the last level alone.
    recipe.levels = {coarse, fine};
    // The header bounds are the 24-bit level units times 256, so 0x2000 becomes 0x200000.
    recipe.west = (origin_x << 7) * 2;
    recipe.south = (origin_y << 7) * 2;
    recipe.east = ((origin_x + size * tiles) << 7) * 2;
    recipe.north = ((origin_y + size * tiles) << 7) * 2;
    // Leads from node 0 over node 1 back to node 0, the two nodes of the first tile's road, and
    // carries three extra bits so that this part of the format is present too.
    recipe.restrictions = {{0, 1, 0, 0, 0, true, 3}};
    return recipe;
}

}  // namespace tarvo::map::testing
