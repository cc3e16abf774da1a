#pragma once

// The framing both MapSource formats share: records of a 32-bit length, a
// type letter and that many data bytes, with little-endian integers, IEEE
// doubles and zero-terminated texts; reading never passes the end of the
// bytes, writing builds a record's data before its frame.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/code_page.h"
#include "nav/waypoint.h"
#include "platform/file_mapping.h"
#include "util/buffered_file.h"

namespace tarvo::nav {
class WaypointStore;
}

namespace tarvo::exchange {

inline constexpr std::size_t k_frame_size = 5;

struct RecordFrame {
    std::uint32_t length = 0;
    char type = 0;
    std::size_t data = 0;  // offset of the first data byte
    std::size_t next = 0;  // offset of the next record
};

// The frame at `offset`; nothing when the frame itself runs past the end.
std::optional<RecordFrame> read_frame(platform::ByteView bytes, std::size_t offset);

// Visits the records from `offset` on while one starts before the end of the
// bytes; a frame cut short by the end ends the walk. The visitor answers
// false to stop, and may move `next` on past bytes that follow a record
// without a frame of their own.
void walk_records(platform::ByteView bytes, std::size_t offset,
                  const std::function<bool(const RecordFrame& frame, std::size_t& next)>& visit);

// Reads fields one after the other; a field that would pass the end of the
// bytes is refused (nothing) and the cursor stays where it was.
class ByteCursor {
  public:
    ByteCursor(platform::ByteView bytes, std::size_t offset) : bytes_(bytes), offset_(offset) {}

    std::size_t offset() const { return offset_; }

    std::optional<std::uint8_t> u8();
    std::optional<std::uint32_t> u32();
    std::optional<std::int32_t> i32();
    std::optional<double> f64();
    // The bytes before the next zero byte; the zero is consumed as well.
    std::optional<std::span<const std::uint8_t>> text();
    bool skip(std::size_t count);

  private:
    platform::ByteView bytes_;
    std::size_t offset_;
};

// A record's data as it is built, field by field.
class RecordBytes {
  public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f64(double v);
    void fill(std::size_t count, std::uint8_t value) { bytes_.insert(bytes_.end(), count, value); }
    // The text in the code page, then its zero.
    void text(std::u16string_view text, CodePage page);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// The frame (length, type) and the data.
void write_record(util::BufferedFile& out, char type, const RecordBytes& data);

// The 35-byte waypoint block both formats carry: 9 bytes 0x00, 12 bytes
// 0xFF, 2 bytes 0x00, 4 bytes 0xFF, the latitude and the longitude.
inline constexpr std::size_t k_waypoint_block_size = 35;
void write_waypoint_block(RecordBytes& data, nav::WaypointUnits latitude,
                          nav::WaypointUnits longitude);

// The waypoints an export writes, from the head of the list: not deleted,
// named, and not named like a waypoint nearer the head (deleted ones
// included), since MapSource keeps names unique.
std::vector<const nav::Waypoint*> waypoints_to_export(const nav::WaypointStore& store);

}  // namespace tarvo::exchange
