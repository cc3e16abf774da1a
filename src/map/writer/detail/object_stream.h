#pragma once

// The bit stream of one object or label, written through a sink. The same
// code runs twice: once into a sink that counts the values each prefix code
// will carry, once into one that writes them with the codes built from those
// counts, so that the statistics and the stream can never disagree.

#include <array>
#include <cstddef>
#include <cstdint>

#include "map/trv_layout.h"
#include "map/writer/bit_writer.h"
#include "map/writer/detail/label_plan.h"
#include "map/writer/detail/prepared_map.h"
#include "map/writer/prefix_code.h"

namespace tarvo::map::writer::detail {

using CodeCounts = std::array<SymbolCounts, trv::k_code_count>;
using Codes = std::array<PrefixCode, trv::k_code_count>;

inline std::size_t code_index(trv::Code code) {
    return static_cast<std::size_t>(code);
}

struct CountingSink {
    CodeCounts& counts;
    void code(trv::Code which, std::uint16_t value) { counts[code_index(which)].add(value); }
    void bits(std::uint32_t, int) {}
};

struct WritingSink {
    const Codes& codes;
    BitWriter& out;
    void code(trv::Code which, std::uint16_t value) { codes[code_index(which)].write(out, value); }
    void bits(std::uint32_t value, int count) { out.write_bits(value, count); }
};

// The 2-bit tag that opens an inline label, or a label of the shared area.
inline std::uint32_t label_tag(Alphabet alphabet) {
    return alphabet == Alphabet::a ? 1 : 3;
}
inline constexpr std::uint32_t k_no_label_tag = 0;
inline constexpr std::uint32_t k_shared_label_tag = 2;

// Length and symbols, in the codes of the label's alphabet.
template <class Sink>
void emit_label_body(Sink& sink, const PlannedLabel& label) {
    const bool a = label.alphabet == Alphabet::a;
    sink.code(a ? trv::Code::label_a_lengths : trv::Code::label_b_lengths,
              static_cast<std::uint16_t>(label.symbols.size()));
    for (const char16_t c : label.symbols) {
        sink.code(a ? trv::Code::label_a_characters : trv::Code::label_b_characters, c);
    }
}

template <class Sink>
void emit_label(Sink& sink, const PreparedMap& map, std::int32_t label_id) {
    if (label_id < 0) {
        sink.bits(k_no_label_tag, 2);
        return;
    }
    const PlannedLabel& label = map.labels.labels()[static_cast<std::size_t>(label_id)];
    if (label.shared) {
        sink.bits(k_shared_label_tag, 2);
        sink.bits(label.area_offset, map.label_reference_bits);
    } else {
        sink.bits(label_tag(label.alphabet), 2);
        emit_label_body(sink, label);
    }
}

// Label, type, road flags, start position, then for lines and areas the
// vertex count and the steps, each road vertex followed by its node.
template <class Sink>
void emit_object(Sink& sink, const PreparedMap& map, const PreparedSubdivision& sub,
                 const PreparedObject& object, bool finest) {
    emit_label(sink, map, object.label);
    sink.code(trv::type_code(object.kind), object.type);
    const bool road_bits = object.kind == ObjectKind::polyline && map.node_count > 0 && finest;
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
    sink.bits(static_cast<std::uint32_t>(first.x - sub.x), sub.x_bits);
    sink.bits(static_cast<std::uint32_t>(first.y - sub.y), sub.y_bits);
    if (object.kind == ObjectKind::point) {
        return;
    }
    sink.code(trv::Code::vertex_counts, static_cast<std::uint16_t>(object.points.size() - 1));
    for (std::size_t i = 0; i < object.points.size(); ++i) {
        if (i > 0) {
            const LevelPoint a = object.points[i - 1];
            const LevelPoint b = object.points[i];
            sink.code(trv::Code::x_deltas, static_cast<std::uint16_t>(b.x - a.x + map.bias_x));
            sink.code(trv::Code::y_deltas, static_cast<std::uint16_t>(b.y - a.y + map.bias_y));
        }
        if (road) {
            const std::uint32_t node = object.nodes[i];
            sink.bits(node != k_no_node ? 1 : 0, 1);
            if (node != k_no_node) {
                sink.bits(node, map.node_bits);
            }
        }
    }
    if (object.kind == ObjectKind::polyline) {
        sink.bits(0, 1);  // read and ignored
    }
}

}  // namespace tarvo::map::writer::detail
