#pragma once

// The index file of an atlas, "Index.tidx": a 32-byte header with the bounds
// of all members, then one 80-byte record per member map with its file name,
// bounds and zoom range. Little-endian; bounds in file units.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "map/map_geometry.h"
#include "platform/file_mapping.h"

namespace tarvo::atlas {

inline constexpr char16_t k_index_file_name[] = u"Index.tidx";
inline constexpr std::uint32_t k_index_magic = 0x58444954;  // "TIDX"
inline constexpr std::size_t k_index_header_size = 32;
inline constexpr std::size_t k_index_record_size = 80;
inline constexpr std::size_t k_record_name_chars = 28;

struct IndexRecord {
    std::u16string name;  // at most 28 characters
    std::uint32_t stamp = 0;
    map::MapRect bounds;  // file units
    std::uint16_t most_detailed_bits = 0;
    std::uint16_t least_detailed_bits = 0;
};

using HeaderBytes = std::array<std::uint8_t, k_index_header_size>;
using RecordBytes = std::array<std::uint8_t, k_index_record_size>;

// `bounds` empty for an index without records.
HeaderBytes encode_index_header(const map::MapRect& bounds);
RecordBytes encode_index_record(const IndexRecord& record);

// The first four bytes are the magic.
bool is_atlas_index(platform::ByteView bytes);

// A checked view of index bytes. Header sizes below 32, record sizes below
// 80 and files shorter than their header are refused: nothing is ever read
// past the bytes.
class IndexView {
  public:
    static std::optional<IndexView> read(platform::ByteView bytes);

    map::MapRect bounds() const { return bounds_; }  // file units
    std::size_t count() const { return count_; }
    // Record `i` (< count).
    IndexRecord record(std::size_t i) const;

  private:
    platform::ByteView bytes_;
    std::size_t header_size_ = 0;
    std::size_t record_size_ = 0;
    std::size_t count_ = 0;
    map::MapRect bounds_;
};

// A member name the atlas may put after its folder: no separator, not "."
// or "..", not empty.
bool is_plain_member_name(std::u16string_view name);

// The stamp of a last-write time given in 100 ns steps since 1601: the sum
// of its two 32-bit halves.
std::uint32_t write_time_stamp(std::uint64_t file_time);

}  // namespace tarvo::atlas
