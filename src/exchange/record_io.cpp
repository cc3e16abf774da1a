/*
 * Splits bytes into framed records and builds such records for writing. walk_records steps from
 * frame to frame and hands each to a visitor, which can read the data fields with a ByteCursor set
 * to the frame's data offset. For writing, a RecordBytes collects the data first, because
 * write_record needs its size for the frame that goes ahead of it.
 */
#include "exchange/record_io.h"

#include <bit>
#include <cstring>
#include <unordered_set>

#include "nav/waypoint_store.h"

namespace tarvo::exchange {

// Only the five frame bytes are checked against the end, not the data they announce. A frame at
// offset 6 with length 2 has its data at 11 and the next record at 13.
std::optional<RecordFrame> read_frame(platform::ByteView bytes, std::size_t offset) {
    if (!bytes.contains(offset, k_frame_size)) {
        return std::nullopt;
    }
    RecordFrame frame;
    frame.length = *bytes.read<std::uint32_t>(offset);
    frame.type = static_cast<char>(bytes.data()[offset + 4]);
    frame.data = offset + k_frame_size;
    frame.next = frame.data + frame.length;
    return frame;
}

void walk_records(platform::ByteView bytes, std::size_t offset,
                  const std::function<bool(const RecordFrame& frame, std::size_t& next)>& visit) {
    while (offset < bytes.size()) {
        const std::optional<RecordFrame> frame = read_frame(bytes, offset);
        if (!frame) {
            return;
        }
        // The record's own end is the default, which the visitor may change. A record of length 0
        // still moves the walk on by its five frame bytes.
        std::size_t next = frame->next;
        if (!visit(*frame, next)) {
            return;
        }
        offset = next;
    }
}

std::optional<std::uint8_t> ByteCursor::u8() {
    const auto v = bytes_.read<std::uint8_t>(offset_);
    if (v) {
        offset_ += 1;
    }
    return v;
}

std::optional<std::uint32_t> ByteCursor::u32() {
    const auto v = bytes_.read<std::uint32_t>(offset_);
    if (v) {
        offset_ += 4;
    }
    return v;
}

std::optional<std::int32_t> ByteCursor::i32() {
    const auto v = u32();
    if (!v) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*v);
}

std::optional<double> ByteCursor::f64() {
    const auto v = bytes_.read<std::uint64_t>(offset_);
    if (!v) {
        return std::nullopt;
    }
    offset_ += 8;
    return std::bit_cast<double>(*v);
}

// The span points into the viewed bytes and copies nothing, so they must outlive it. An empty text
// gives an empty span, while a missing zero byte gives nothing.
std::optional<std::span<const std::uint8_t>> ByteCursor::text() {
    if (offset_ >= bytes_.size()) {
        return std::nullopt;
    }
    const std::uint8_t* start = bytes_.data() + offset_;
    const void* zero = std::memchr(start, 0, bytes_.size() - offset_);
    if (zero == nullptr) {
        return std::nullopt;
    }
    const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - start);
    // For the bytes "AB" and a zero, the length is 2 and the cursor moves by 3.
    offset_ += length + 1;
    return std::span<const std::uint8_t>(start, length);
}

bool ByteCursor::skip(std::size_t count) {
    if (!bytes_.contains(offset_, count)) {
        return false;
    }
    offset_ += count;
    return true;
}

void RecordBytes::u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v));
    u8(static_cast<std::uint8_t>(v >> 8));
}

// The lowest byte goes first: 413, or 0x19D, becomes 9D 01 00 00.
void RecordBytes::u32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        u8(static_cast<std::uint8_t>(v >> shift));
    }
}

void RecordBytes::f64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int shift = 0; shift < 64; shift += 8) {
        u8(static_cast<std::uint8_t>(bits >> shift));
    }
}

void RecordBytes::text(std::u16string_view text, CodePage page) {
    const std::string bytes = to_code_page(text, page);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    u8(0);
}

void write_record(util::BufferedFile& out, char type, const RecordBytes& data) {
    RecordBytes frame;
    // The length counts the data alone, without the five frame bytes, as read_frame expects when
    // it works out the next record.
    frame.u32(static_cast<std::uint32_t>(data.bytes().size()));
    frame.u8(static_cast<std::uint8_t>(type));
    out.write_bytes(frame.bytes().data(), frame.bytes().size());
    out.write_bytes(data.bytes().data(), data.bytes().size());
}

void write_waypoint_block(RecordBytes& data, nav::WaypointUnits latitude,
                          nav::WaypointUnits longitude) {
    // The four fills come to 27 bytes, and the two positions of 4 bytes each bring the block to
    // 35.
    data.fill(9, 0x00);
    data.fill(12, 0xFF);
    data.fill(2, 0x00);
    data.fill(4, 0xFF);
    data.i32(latitude);
    data.i32(longitude);
}

std::vector<const nav::Waypoint*> waypoints_to_export(const nav::WaypointStore& store) {
    std::vector<const nav::Waypoint*> chosen;
    std::unordered_set<std::u16string> seen;
    for (const nav::Waypoint& w : store.all()) {
        // The name is noted before the other tests, so a deleted "A" also keeps a later live "A"
        // out. The pointers collected here refer to the store's own waypoints and hold only while
        // those stay in place.
        const bool first_of_name = seen.insert(w.name).second;
        if (first_of_name && !w.deleted() && !w.name.empty()) {
            chosen.push_back(&w);
        }
    }
    return chosen;
}

}  // namespace tarvo::exchange
