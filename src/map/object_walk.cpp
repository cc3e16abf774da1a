/*
 * Decodes objects of varying length from a bit stream, one for each call of next(). The
 * constructor sets the limits of the region, decode_one reads the fields in their stored order,
 * and next() turns exceptions and lack of progress into steps. The first step other than object
 * finishes the walk, and later calls give end. Decoded objects point into buffers of the TrvMap,
 * so two walks over the same map overwrite each other's results.
 */
#include "map/object_walk.h"

#include "map/trv_map.h"
#include "util/numeric.h"

namespace tarvo::map {

namespace {

using trv::Code;

// Adds modulo 2^32, because damaged deltas could otherwise overflow a signed integer, which is
// undefined. Adding -1 to 5 adds 0xFFFFFFFF and gives 4.
std::int32_t wrapping_add(std::int32_t a, std::int64_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                     static_cast<std::uint32_t>(static_cast<std::uint64_t>(b)));
}

}  // namespace

ObjectWalk::ObjectWalk(TrvMap& map, const MapLevel& level, const Subdivision& subdivision,
                       ObjectKind kind, LabelSymbols labels)
    : map_(map),
      level_(level),
      subdivision_(subdivision),
      kind_(kind),
      labels_(labels),
      x_bits_(static_cast<unsigned>(util::bit_width(subdivision.width))),
      y_bits_(static_cast<unsigned>(util::bit_width(subdivision.height))) {
    const DataRegion region = subdivision.region(kind);
    end_ = region.end;
    // Tested before the damage checks, so a subdivision with no objects of this kind ends normally
    // even when the map's codes are damaged.
    if (region.begin == region.end) {
        done_ = true;
        return;
    }
    if (map.codes_damaged() || region.end > map.size()) {
        damaged_ = true;  // reported by the first call of next()
        return;
    }
    reader_ = BitReader(map.bytes(), static_cast<std::size_t>(region.begin));
    vertex_budget_ = (region.end - region.begin) * 8;
}

WalkStep ObjectWalk::next() {
    if (done_) {
        return WalkStep::end;
    }
    if (damaged_) {
        done_ = true;
        return WalkStep::damaged;
    }
    if (reader_.byte_offset() >= end_) {
        done_ = true;
        return WalkStep::end;
    }
    WalkStep step = WalkStep::damaged;
    const std::size_t start = reader_.byte_offset();
    // DamagedData thrown at any depth of the decoding stops here and reaches the caller as a step.
    try {
        step = decode_one();
    } catch (const platform::DamagedData&) {
        step = WalkStep::damaged;
    }
    // Every object takes at least a byte: one that takes none would be
    // followed by itself without end.
    if (step == WalkStep::object && reader_.byte_offset() <= start) {
        step = WalkStep::damaged;
    }
    if (step != WalkStep::object) {
        done_ = true;
    }
    return step;
}

MapPoint ObjectWalk::read_position() {
    const std::uint32_t dx = reader_.read(x_bits_);
    const std::uint32_t dy = reader_.read(y_bits_);
    return {wrapping_add(subdivision_.x, dx), wrapping_add(subdivision_.y, dy)};
}

WalkStep ObjectWalk::decode_one() {
    object_ = MapObject{};
    object_.kind = kind_;
    object_.offset = static_cast<std::uint32_t>(reader_.byte_offset());

    std::vector<std::uint16_t>& symbols = map_.symbol_buffer();
    const std::span<std::uint16_t> symbol_room = labels_ == LabelSymbols::wanted
                                                     ? std::span<std::uint16_t>(symbols)
                                                     : std::span<std::uint16_t>();
    // Unwanted symbols are still decoded, into an empty span, because the type and all later
    // fields can be found only by reading through the label.
    const DecodedLabel label = decode_label(map_, reader_, symbol_room);
    if (!label.ok) {
        return WalkStep::label_failed;
    }
    object_.label_offset = label.offset;
    object_.label = std::span<const std::uint16_t>(symbols.data(), label.count);
    object_.type = map_.code(trv::type_code(kind_)).decode(reader_);

    std::vector<MapPoint>& vertices = map_.vertex_buffer();
    std::vector<std::uint32_t>& nodes = map_.node_buffer();

    if (kind_ == ObjectKind::point) {
        const MapPoint p = read_position();
        vertices[0] = {level_.to_map_units(p.x), level_.to_map_units(p.y)};
        object_.vertices = std::span<const MapPoint>(vertices.data(), 1);
        reader_.align();
        return WalkStep::object;
    }

    // These bits are read just for polylines of the finest level in a map with a road network;
    // reading them for other objects would shift every field that follows. A second bit tells
    // whether 16 attribute bits come next.
    if (kind_ == ObjectKind::polyline && level_.finest && map_.has_road_network()) {
        object_.road = reader_.read_bit();
        if (object_.road && reader_.read_bit()) {
            object_.road_attributes = static_cast<std::uint16_t>(reader_.read(16));
        }
    }
    MapPoint position = read_position();
    // The stored number is one less than the count, so a stored 0 means one vertex.
    const std::size_t count = std::size_t{map_.code(Code::vertex_counts).decode(reader_)} + 1;
    // Checked before the first write into the shared buffers. The budget runs across objects: a
    // 10-byte region starts with 80, an object of 50 vertices leaves 30, and a following one of 31
    // is damaged.
    if (count > vertices.size() || count > nodes.size() || count > vertex_budget_) {
        return WalkStep::damaged;
    }
    vertex_budget_ -= count;
    const auto node_bits = static_cast<unsigned>(map_.node_index_width());
    const CodeTable& x_deltas = map_.code(Code::x_deltas);
    const CodeTable& y_deltas = map_.code(Code::y_deltas);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // Deltas are stored with a bias added, so a decoded 5 with a bias of 8 moves by -3.
            // The running position stays in level units, and only the stored vertex is scaled.
            const std::int64_t dx = std::int64_t{x_deltas.decode(reader_)} - map_.bias_x();
            const std::int64_t dy = std::int64_t{y_deltas.decode(reader_)} - map_.bias_y();
            position = {wrapping_add(position.x, dx), wrapping_add(position.y, dy)};
        }
        vertices[i] = {level_.to_map_units(position.x), level_.to_map_units(position.y)};
        if (object_.road) {
            nodes[i] = reader_.read_bit() ? reader_.read(node_bits) : k_no_node;
        }
    }
    object_.vertices = std::span<const MapPoint>(vertices.data(), count);
    if (object_.road) {
        object_.nodes = std::span<const std::uint32_t>(nodes.data(), count);
    }
    if (kind_ == ObjectKind::polyline) {
        reader_.skip(1);
    }
    reader_.align();
    return WalkStep::object;
}

bool ObjectWalk::decode_at(TrvMap& map, const MapLevel& level, const Subdivision& subdivision,
                           ObjectKind kind, std::uint32_t offset, MapObject& object,
                           LabelSymbols labels) {
    ObjectWalk walk(map, level, subdivision, kind, labels);
    if (walk.done_ || walk.damaged_ || offset >= map.size()) {
        return false;
    }
    // Replaces the reader that the constructor placed at the start of the region. end_ still
    // holds, so an offset at or past the region's end makes next() give end, and the result is
    // false.
    walk.reader_ = BitReader(map.bytes(), offset);
    if (walk.next() != WalkStep::object) {
        return false;
    }
    // Copies the spans, not what they point to: the object is good until the map's buffers are
    // next filled.
    object = walk.object_;
    return true;
}

}  // namespace tarvo::map
