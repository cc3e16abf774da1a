#include "map/writer/map_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "map/writer/bit_writer.h"
#include "map/writer/detail/label_plan.h"
#include "map/writer/prefix_code.h"

namespace tarvo::map::writer {
namespace {

using detail::Alphabet;
using detail::LabelPlan;

constexpr std::size_t k_header_size = 564;
constexpr std::size_t k_max_label = 255;
constexpr std::int64_t k_max_step = 32767;

// The ten codes of the code section, in their fixed order.
enum Code : int {
    label_a_chars,
    label_a_lengths,
    label_b_chars,
    label_b_lengths,
    point_types,
    polyline_types,
    polygon_types,
    x_deltas,
    y_deltas,
    vertex_counts,
    code_count
};

int bit_width(std::uint64_t v) {
    int n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

struct LevelPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

struct Prepared {
    ObjectKind kind = ObjectKind::point;
    std::uint16_t type = 0;
    std::int32_t label = -1;
    std::vector<LevelPoint> points;
    bool road = false;
    std::uint16_t attributes = 0;
    std::vector<std::uint32_t> nodes;  // one per point when a road
};

struct PreparedSubdivision {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::array<std::vector<Prepared>, 3> kinds;  // polygons, polylines, points
    // For each object in order of addition: its kind list and place in it.
    std::vector<std::pair<int, std::size_t>> places;
};

int kind_slot(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::polygon:
            return 0;
        case ObjectKind::polyline:
            return 1;
        case ObjectKind::point:
            return 2;
    }
    return 2;
}

std::int64_t to_level(std::int32_t map_value, int bits) {
    const int shift = 31 - bits;
    if (shift <= 0) {
        return map_value;
    }
    return (static_cast<std::int64_t>(map_value) + (std::int64_t{1} << (shift - 1))) >> shift;
}

// Long steps are cut with extra vertices so that every delta fits the
// 16-bit code values around one bias.
void split_long_steps(Prepared& object) {
    std::vector<LevelPoint> points;
    std::vector<std::uint32_t> nodes;
    for (std::size_t i = 0; i < object.points.size(); ++i) {
        if (i > 0) {
            const LevelPoint a = object.points[i - 1];
            const LevelPoint b = object.points[i];
            const std::int64_t longest = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
            const std::int64_t pieces = (longest + k_max_step - 1) / k_max_step;
            for (std::int64_t k = 1; k < pieces; ++k) {
                points.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
                nodes.push_back(k_no_node);
            }
        }
        points.push_back(object.points[i]);
        nodes.push_back(object.nodes.empty() ? k_no_node : object.nodes[i]);
    }
    object.points = std::move(points);
    object.nodes = std::move(nodes);
}

void put_u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    put_u16(out, at, v & 0xFFFF);
    put_u16(out, at + 2, v >> 16);
}

void put_text16(std::vector<std::uint8_t>& out, std::size_t at, const std::u16string& text,
                std::size_t capacity) {
    const std::size_t n = std::min(text.size(), capacity);
    for (std::size_t i = 0; i < n; ++i) {
        put_u16(out, at + 2 * i, text[i]);
    }
}

int size_field_bytes(std::size_t size) {
    if (size == 0) {
        return 0;
    }
    return size < 0x100 ? 1 : size < 0x10000 ? 2 : 3;
}

struct Layout {
    const std::vector<MapWriter::Level>& levels;
    std::vector<std::vector<PreparedSubdivision>> subdivisions;
    LabelPlan labels;
    std::int64_t bias_x = 0;
    std::int64_t bias_y = 0;
    bool road_network = false;
    int node_width = 0;
    int label_ref_width = 0;
    std::array<PrefixCode, code_count> codes;
};

// Everything a writer of objects needs, with one implementation that counts
// symbols and one that writes them, so that the statistics and the stream can
// never disagree.
struct CountingSink {
    std::array<SymbolCounts, code_count>& counts;
    void code(int which, std::uint16_t value) { counts[which].add(value); }
    void bits(std::uint32_t, int) {}
};

struct WritingSink {
    const std::array<PrefixCode, code_count>& codes;
    BitWriter& out;
    void code(int which, std::uint16_t value) { codes[which].write(out, value); }
    void bits(std::uint32_t value, int count) { out.write_bits(value, count); }
};

template <class Sink>
void emit_label_body(Sink& sink, const detail::PlannedLabel& label) {
    const bool a = label.alphabet == Alphabet::a;
    sink.code(a ? label_a_lengths : label_b_lengths,
              static_cast<std::uint16_t>(label.symbols.size()));
    for (char16_t c : label.symbols) {
        sink.code(a ? label_a_chars : label_b_chars, c);
    }
}

template <class Sink>
void emit_object(Sink& sink, const Layout& layout, const PreparedSubdivision& sub,
                 const Prepared& object, bool finest) {
    if (object.label < 0) {
        sink.bits(0, 2);
    } else {
        const detail::PlannedLabel& label = layout.labels.labels()[object.label];
        if (label.shared) {
            sink.bits(2, 2);
            sink.bits(label.area_offset, layout.label_ref_width);
        } else {
            sink.bits(label.alphabet == Alphabet::a ? 1 : 3, 2);
            emit_label_body(sink, label);
        }
    }
    const int type_code = object.kind == ObjectKind::point      ? point_types
                          : object.kind == ObjectKind::polyline ? polyline_types
                                                                : polygon_types;
    sink.code(type_code, object.type);
    const bool road_bits = object.kind == ObjectKind::polyline && layout.road_network && finest;
    const bool road = road_bits && object.road;
    if (road_bits) {
        sink.bits(road ? 1 : 0, 1);
        if (road) {
            sink.bits(object.attributes != 0 ? 1 : 0, 1);
            if (object.attributes != 0) {
                sink.bits(object.attributes, 16);
            }
        }
    }
    const LevelPoint first = object.points.front();
    sink.bits(static_cast<std::uint32_t>(first.x - sub.x), bit_width(sub.width));
    sink.bits(static_cast<std::uint32_t>(first.y - sub.y), bit_width(sub.height));
    if (object.kind != ObjectKind::point) {
        sink.code(vertex_counts, static_cast<std::uint16_t>(object.points.size() - 1));
        for (std::size_t i = 0; i < object.points.size(); ++i) {
            if (i > 0) {
                const LevelPoint a = object.points[i - 1];
                const LevelPoint b = object.points[i];
                sink.code(x_deltas, static_cast<std::uint16_t>(b.x - a.x + layout.bias_x));
                sink.code(y_deltas, static_cast<std::uint16_t>(b.y - a.y + layout.bias_y));
            }
            if (road) {
                const std::uint32_t node = object.nodes[i];
                sink.bits(node != k_no_node ? 1 : 0, 1);
                if (node != k_no_node) {
                    sink.bits(node, layout.node_width);
                }
            }
        }
        if (object.kind == ObjectKind::polyline) {
            sink.bits(0, 1);
        }
    }
}

}  // namespace

MapWriter::MapWriter(MapInfo info, WriterOptions options)
    : info_(std::move(info)), options_(options) {}

std::uint32_t MapWriter::add_level(int bits) {
    levels_.push_back({std::clamp(bits, 1, 31), {}});
    return static_cast<std::uint32_t>(levels_.size() - 1);
}

std::uint32_t MapWriter::add_subdivision(std::uint32_t level) {
    levels_.at(level).subdivisions.emplace_back();
    return static_cast<std::uint32_t>(levels_[level].subdivisions.size() - 1);
}

ObjectRef MapWriter::add_object(std::uint32_t level, std::uint32_t subdivision, MapObject object) {
    auto& list = levels_.at(level).subdivisions.at(subdivision);
    if (object.label.size() > k_max_label) {
        object.label.resize(k_max_label);
    }
    list.push_back(std::move(object));
    return {level, subdivision, static_cast<std::uint32_t>(list.size() - 1)};
}

ObjectRef MapWriter::add_point(std::uint32_t level, std::uint32_t subdivision, std::uint16_t type,
                               std::u16string label, MapPoint at) {
    return add_object(level, subdivision, {ObjectKind::point, type, std::move(label), {at}, {}});
}

ObjectRef MapWriter::add_polyline(std::uint32_t level, std::uint32_t subdivision,
                                  std::uint16_t type, std::u16string label,
                                  std::vector<MapPoint> vertices) {
    return add_object(level, subdivision,
                      {ObjectKind::polyline, type, std::move(label), std::move(vertices), {}});
}

ObjectRef MapWriter::add_polygon(std::uint32_t level, std::uint32_t subdivision, std::uint16_t type,
                                 std::u16string label, std::vector<MapPoint> vertices) {
    return add_object(level, subdivision,
                      {ObjectKind::polygon, type, std::move(label), std::move(vertices), {}});
}

ObjectRef MapWriter::add_road(std::uint32_t level, std::uint32_t subdivision, std::uint16_t type,
                              std::u16string label, std::vector<MapPoint> vertices, RoadData road) {
    return add_object(
        level, subdivision,
        {ObjectKind::polyline, type, std::move(label), std::move(vertices), std::move(road)});
}

void MapWriter::add_restriction(const TurnRestrictionSpec& restriction) {
    restrictions_.push_back(restriction);
}

std::size_t MapWriter::object_count() const {
    std::size_t n = 0;
    for (const Level& level : levels_) {
        for (const auto& sub : level.subdivisions) {
            n += sub.size();
        }
    }
    return n;
}

WriteResult MapWriter::write() const {
    WriteResult result;
    auto fail = [&](WriteError why) {
        result.ok = false;
        result.error_kind = why;
        result.error = write_error_text(why);
        result.bytes.clear();
        return result;
    };
    Layout layout{levels_, {}, {}, 0, 0, node_count_ > 0, 0, 0, {}};
    layout.node_width = node_count_ > 0 ? bit_width(node_count_ - 1) : 0;

    // Level units, subdivision rectangles and the range of every delta.
    std::int32_t west = std::numeric_limits<std::int32_t>::max();
    std::int32_t south = west;
    std::int32_t east = std::numeric_limits<std::int32_t>::min();
    std::int32_t north = east;
    std::int64_t min_dx = 0, min_dy = 0;
    bool any_delta = false;
    const std::size_t finest = levels_.empty() ? 0 : levels_.size() - 1;
    layout.subdivisions.resize(levels_.size());
    for (std::size_t l = 0; l < levels_.size(); ++l) {
        const Level& level = levels_[l];
        for (const auto& objects : level.subdivisions) {
            PreparedSubdivision sub;
            std::int64_t lo_x = std::numeric_limits<std::int64_t>::max(), lo_y = lo_x;
            std::int64_t hi_x = std::numeric_limits<std::int64_t>::min(), hi_y = hi_x;
            for (const MapObject& object : objects) {
                if (object.vertices.empty()) {
                    return fail(WriteError::object_without_vertices);
                }
                Prepared p;
                p.kind = object.kind;
                p.type = object.type;
                p.label = layout.labels.add_use(object.label);
                const std::size_t count =
                    object.kind == ObjectKind::point ? 1 : object.vertices.size();
                for (std::size_t i = 0; i < count; ++i) {
                    const MapPoint v = object.vertices[i];
                    west = std::min(west, v.x);
                    east = std::max(east, v.x);
                    south = std::min(south, v.y);
                    north = std::max(north, v.y);
                    p.points.push_back({to_level(v.x, level.bits), to_level(v.y, level.bits)});
                }
                if (object.road && object.kind == ObjectKind::polyline && l == finest &&
                    node_count_ > 0) {
                    p.road = true;
                    p.attributes = object.road->attributes;
                    p.nodes = object.road->nodes;
                    p.nodes.resize(p.points.size(), k_no_node);
                    for (std::uint32_t n : p.nodes) {
                        if (n != k_no_node && n >= node_count_) {
                            return fail(WriteError::road_node_beyond_count);
                        }
                    }
                }
                if (p.kind != ObjectKind::point) {
                    split_long_steps(p);
                    if (p.points.size() > 65536) {
                        return fail(WriteError::too_many_vertices);
                    }
                }
                for (std::size_t i = 0; i < p.points.size(); ++i) {
                    lo_x = std::min(lo_x, p.points[i].x);
                    hi_x = std::max(hi_x, p.points[i].x);
                    lo_y = std::min(lo_y, p.points[i].y);
                    hi_y = std::max(hi_y, p.points[i].y);
                    if (i > 0) {
                        const std::int64_t dx = p.points[i].x - p.points[i - 1].x;
                        const std::int64_t dy = p.points[i].y - p.points[i - 1].y;
                        min_dx = any_delta ? std::min(min_dx, dx) : dx;
                        min_dy = any_delta ? std::min(min_dy, dy) : dy;
                        any_delta = true;
                    }
                }
                const int slot = kind_slot(p.kind);
                sub.places.emplace_back(slot, sub.kinds[slot].size());
                sub.kinds[slot].push_back(std::move(p));
            }
            if (!objects.empty()) {
                sub.x = lo_x;
                sub.y = lo_y;
                sub.width = hi_x - lo_x;
                sub.height = hi_y - lo_y;
            }
            if (sub.width > 0xFFFF || sub.height > 0xFFFF) {
                return fail(WriteError::subdivision_too_wide);
            }
            if (sub.x < std::numeric_limits<std::int32_t>::min() ||
                sub.x > std::numeric_limits<std::int32_t>::max() ||
                sub.y < std::numeric_limits<std::int32_t>::min() ||
                sub.y > std::numeric_limits<std::int32_t>::max()) {
                return fail(WriteError::subdivision_corner_out_of_range);
            }
            layout.subdivisions[l].push_back(std::move(sub));
        }
        if (level.subdivisions.size() > 0xFFFF) {
            return fail(WriteError::too_many_subdivisions);
        }
    }
    layout.bias_x = -min_dx;
    layout.bias_y = -min_dy;

    // Labels: alphabets, the shared area and its reference width.
    layout.labels.decide(options_.share_from_uses);
    std::array<SymbolCounts, code_count> counts;
    CountingSink counter{counts};
    // A shared label's symbols are written once, in the shared area.
    for (const detail::PlannedLabel& label : layout.labels.labels()) {
        if (label.shared) {
            emit_label_body(counter, label);
        }
    }
    for (std::size_t l = 0; l < levels_.size(); ++l) {
        for (const PreparedSubdivision& sub : layout.subdivisions[l]) {
            for (const auto& list : sub.kinds) {
                for (const Prepared& p : list) {
                    emit_object(counter, layout, sub, p, l == finest);
                }
            }
        }
    }
    for (int c = 0; c < code_count; ++c) {
        layout.codes[c] = PrefixCode::build(counts[c], options_.code_length_limit);
        if (layout.codes[c].entries().size() > 0xFFFF) {
            return fail(WriteError::code_too_large);
        }
    }

    // The shared label area, now that the codes are known.
    BitWriter area;
    for (detail::PlannedLabel& label : layout.labels.labels()) {
        if (!label.shared) {
            continue;
        }
        label.area_offset = static_cast<std::uint32_t>(area.byte_size());
        WritingSink sink{layout.codes, area};
        sink.bits(label.alphabet == Alphabet::a ? 1 : 3, 2);
        emit_label_body(sink, label);
        area.align();
        layout.label_ref_width = std::max(layout.label_ref_width, bit_width(label.area_offset));
    }

    // Fixed parts: code section, level table, subdivision records.
    std::vector<std::uint8_t> code_section;
    for (const PrefixCode& code : layout.codes) {
        const std::vector<std::uint8_t> bytes = code.serialize();
        code_section.insert(code_section.end(), bytes.begin(), bytes.end());
    }
    const std::size_t code_offset = k_header_size;
    const std::size_t level_table_offset = code_offset + code_section.size();

    // Object data, subdivision by subdivision, and the offsets of every object.
    BitWriter data;
    struct SubdivisionData {
        std::size_t offset = 0;
        std::array<std::size_t, 3> sizes{};
        std::array<std::vector<std::size_t>, 3> object_offsets;
    };
    std::vector<std::vector<SubdivisionData>> placed(levels_.size());
    for (std::size_t l = 0; l < levels_.size(); ++l) {
        for (const PreparedSubdivision& sub : layout.subdivisions[l]) {
            SubdivisionData d;
            d.offset = data.byte_size();
            for (int k = 0; k < 3; ++k) {
                const std::size_t start = data.byte_size();
                for (const Prepared& p : sub.kinds[k]) {
                    d.object_offsets[k].push_back(data.byte_size());
                    WritingSink sink{layout.codes, data};
                    emit_object(sink, layout, sub, p, l == finest);
                    data.align();
                }
                d.sizes[k] = data.byte_size() - start;
                if (d.sizes[k] > 0xFFFFFF) {
                    return fail(WriteError::subdivision_data_too_large);
                }
            }
            placed[l].push_back(std::move(d));
        }
    }
    std::size_t records_size = 0;
    for (const auto& level : placed) {
        for (const SubdivisionData& d : level) {
            records_size += 16;
            for (std::size_t s : d.sizes) {
                records_size += size_field_bytes(s);
            }
        }
    }
    const std::size_t records_offset = level_table_offset + 8 * levels_.size();
    const std::size_t data_offset = records_offset + records_size;
    const std::size_t area_offset = data_offset + data.byte_size();
    const std::size_t restrictions_offset = area_offset + area.byte_size();

    // Turn restrictions point at road objects by file offset.
    auto road_offset = [&](const ObjectRef& ref, std::size_t& out) {
        if (ref.level != finest || ref.level >= placed.size() ||
            ref.subdivision >= placed[ref.level].size()) {
            return false;
        }
        const PreparedSubdivision& sub = layout.subdivisions[ref.level][ref.subdivision];
        if (ref.index >= sub.places.size() || sub.places[ref.index].first != 1) {
            return false;
        }
        const auto [slot, at] = sub.places[ref.index];
        if (!sub.kinds[slot][at].road) {
            return false;
        }
        out = data_offset + placed[ref.level][ref.subdivision].object_offsets[slot][at];
        return true;
    };
    std::vector<std::array<std::size_t, 2>> restriction_roads;
    std::size_t largest_road_offset = 0;
    for (const TurnRestrictionSpec& r : restrictions_) {
        std::array<std::size_t, 2> roads{};
        if (!road_offset(r.from_road, roads[0]) || !road_offset(r.to_road, roads[1])) {
            return fail(WriteError::restriction_not_on_a_road);
        }
        if (r.from_node >= node_count_ || r.via_node >= node_count_ || r.to_node >= node_count_) {
            return fail(WriteError::restriction_node_beyond_count);
        }
        largest_road_offset = std::max({largest_road_offset, roads[0], roads[1]});
        restriction_roads.push_back(roads);
    }
    const int road_offset_width = std::max(1, bit_width(largest_road_offset));
    BitWriter restriction_bits;
    for (std::size_t i = 0; i < restrictions_.size(); ++i) {
        const TurnRestrictionSpec& r = restrictions_[i];
        restriction_bits.write_bits(r.from_node, layout.node_width);
        restriction_bits.write_bits(r.via_node, layout.node_width);
        restriction_bits.write_bits(r.to_node, layout.node_width);
        restriction_bits.write_bits(static_cast<std::uint32_t>(restriction_roads[i][0]),
                                    road_offset_width);
        restriction_bits.write_bits(static_cast<std::uint32_t>(restriction_roads[i][1]),
                                    road_offset_width);
        restriction_bits.write_bit(false);
    }
    const std::size_t total = restrictions_offset + restriction_bits.byte_size();
    if (total > std::numeric_limits<std::uint32_t>::max()) {
        return fail(WriteError::file_too_large);
    }

    // Assemble.
    std::vector<std::uint8_t>& out = result.bytes;
    out.assign(total, 0);
    out[0] = 'G';
    out[1] = 'T';
    out[2] = 'R';
    out[3] = 'V';
    put_u32(out, 4, info_.version);
    put_u32(out, 8, static_cast<std::uint32_t>(total));
    if (info_.bounds) {
        west = info_.bounds->west;
        south = info_.bounds->south;
        east = info_.bounds->east;
        north = info_.bounds->north;
    }
    if (west <= east) {
        put_u32(out, 16, static_cast<std::uint32_t>(west) * 2);
        put_u32(out, 20, static_cast<std::uint32_t>(south) * 2);
        put_u32(out, 24, static_cast<std::uint32_t>(east) * 2);
        put_u32(out, 28, static_cast<std::uint32_t>(north) * 2);
    }
    const int finest_bits = levels_.empty() ? 0 : levels_.back().bits;
    const int coarsest_bits = levels_.empty() ? 0 : levels_.front().bits;
    put_u16(out, 32, info_.most_detailed_bits != 0 ? info_.most_detailed_bits : finest_bits);
    put_u16(out, 34, info_.least_detailed_bits != 0 ? info_.least_detailed_bits : coarsest_bits);
    put_u16(out, 36, info_.year);
    out[38] = info_.month;
    out[39] = info_.day;
    put_text16(out, 40, info_.title, 32);
    put_text16(out, 232, info_.copyright, 63);
    put_u32(out, 428, static_cast<std::uint32_t>(code_offset));
    put_u32(out, 432, static_cast<std::uint32_t>(area_offset));
    put_u32(out, 436, static_cast<std::uint32_t>(layout.label_ref_width));
    put_u32(out, 440, static_cast<std::uint32_t>(level_table_offset));
    put_u32(out, 444, static_cast<std::uint32_t>(levels_.size()));
    put_u32(out, 448, static_cast<std::uint32_t>(static_cast<std::int32_t>(layout.bias_x)));
    put_u32(out, 452, static_cast<std::uint32_t>(static_cast<std::int32_t>(layout.bias_y)));
    for (std::size_t i = 0; i < info_.source.size() && i < 43; ++i) {
        out[456 + i] = static_cast<std::uint8_t>(info_.source[i]);
    }
    out[500] = info_.heights_in_metres ? 1 : 0;
    put_u32(out, 504, node_count_);
    put_u32(out, 508, static_cast<std::uint32_t>(restrictions_.size()));
    put_u32(out, 512, static_cast<std::uint32_t>(restrictions_offset));
    put_u32(out, 516, static_cast<std::uint32_t>(road_offset_width));
    std::copy(code_section.begin(), code_section.end(), out.begin() + code_offset);

    std::size_t record = records_offset;
    for (std::size_t l = 0; l < levels_.size(); ++l) {
        const std::size_t entry = level_table_offset + 8 * l;
        put_u32(out, entry, static_cast<std::uint32_t>(record));
        put_u16(out, entry + 4, static_cast<std::uint32_t>(placed[l].size()));
        put_u16(out, entry + 6, static_cast<std::uint32_t>(levels_[l].bits));
        for (std::size_t s = 0; s < placed[l].size(); ++s) {
            const PreparedSubdivision& sub = layout.subdivisions[l][s];
            const SubdivisionData& d = placed[l][s];
            const std::size_t offset = data_offset + d.offset;
            if (offset >= k_data_offset_limit) {
                return fail(WriteError::data_beyond_offset_limit);
            }
            put_u32(out, record, static_cast<std::uint32_t>(static_cast<std::int32_t>(sub.x)));
            put_u32(out, record + 4, static_cast<std::uint32_t>(static_cast<std::int32_t>(sub.y)));
            put_u16(out, record + 8, static_cast<std::uint32_t>(sub.width));
            put_u16(out, record + 10, static_cast<std::uint32_t>(sub.height));
            std::uint32_t word = static_cast<std::uint32_t>(offset);
            for (int k = 0; k < 3; ++k) {
                word |= static_cast<std::uint32_t>(size_field_bytes(d.sizes[k])) << (24 + 2 * k);
            }
            put_u32(out, record + 12, word);
            record += 16;
            for (int k = 0; k < 3; ++k) {
                for (int b = 0; b < size_field_bytes(d.sizes[k]); ++b) {
                    out[record++] = static_cast<std::uint8_t>((d.sizes[k] >> (8 * b)) & 0xFF);
                }
            }
        }
    }
    std::copy(data.bytes().begin(), data.bytes().end(), out.begin() + data_offset);
    std::copy(area.bytes().begin(), area.bytes().end(), out.begin() + area_offset);
    std::copy(restriction_bits.bytes().begin(), restriction_bits.bytes().end(),
              out.begin() + restrictions_offset);
    result.ok = true;
    return result;
}

bool save_map_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Written beside the target and renamed, so a failed run never leaves a
    // truncated map where a good one was.
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace tarvo::map::writer
