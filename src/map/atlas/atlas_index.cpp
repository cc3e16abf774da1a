/*
 * Converts the index header and records to and from their fixed byte layout. The encoders fill
 * zeroed arrays; IndexView::read() checks the magic and the sizes before a view exists, and
 * record() then finds a record by multiplying its number by the stored record size. The same
 * offsets serve both directions, so a change to one must suit reader and writer.
 */
#include "map/atlas/atlas_index.h"

#include <algorithm>

namespace tarvo::atlas {

namespace {

// The lowest byte goes first whatever the host's byte order: 0x58444954 is stored as 54 49 44 58,
// which reads "TIDX" in the file.
template <typename Array>
void put_u32(Array& out, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

template <typename Array>
void put_u16(Array& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

template <typename Array>
void put_rect(Array& out, std::size_t at, const map::MapRect& r) {
    put_u32(out, at, static_cast<std::uint32_t>(r.west));
    put_u32(out, at + 4, static_cast<std::uint32_t>(r.south));
    put_u32(out, at + 8, static_cast<std::uint32_t>(r.east));
    put_u32(out, at + 12, static_cast<std::uint32_t>(r.north));
}

map::MapRect get_rect(platform::ByteView bytes, std::size_t at) {
    map::MapRect r;
    r.west = bytes.get<std::int32_t>(at);
    r.south = bytes.get<std::int32_t>(at + 4);
    r.east = bytes.get<std::int32_t>(at + 8);
    r.north = bytes.get<std::int32_t>(at + 12);
    return r;
}

constexpr std::size_t k_header_bounds = 8;
// The name fills bytes 0 to 55 (28 units of two bytes), the stamp 56 to 59, the bounds 60 to 75,
// and the two bit counts end the record at 80.
constexpr std::size_t k_record_stamp = 56;
constexpr std::size_t k_record_bounds = 60;
constexpr std::size_t k_record_most_bits = 76;
constexpr std::size_t k_record_least_bits = 78;

}  // namespace

HeaderBytes encode_index_header(const map::MapRect& bounds) {
    HeaderBytes out{};
    put_u32(out, 0, k_index_magic);
    // Each size is stored in a single byte, so neither may grow beyond 255. Bytes 4, 5 and 24 to
    // 31 stay zero.
    out[6] = static_cast<std::uint8_t>(k_index_header_size);
    out[7] = static_cast<std::uint8_t>(k_index_record_size);
    put_rect(out, k_header_bounds, bounds);
    return out;
}

RecordBytes encode_index_record(const IndexRecord& record) {
    RecordBytes out{};
    // A longer name is cut at 28 units. A shorter one is followed by zeros, which end it for the
    // reader; a name of exactly 28 has no terminator.
    const std::size_t chars = std::min(record.name.size(), k_record_name_chars);
    for (std::size_t i = 0; i < chars; ++i) {
        put_u16(out, 2 * i, static_cast<std::uint16_t>(record.name[i]));
    }
    put_u32(out, k_record_stamp, record.stamp);
    put_rect(out, k_record_bounds, record.bounds);
    put_u16(out, k_record_most_bits, record.most_detailed_bits);
    put_u16(out, k_record_least_bits, record.least_detailed_bits);
    return out;
}

bool is_atlas_index(platform::ByteView bytes) {
    return bytes.read<std::uint32_t>(0) == k_index_magic;
}

std::optional<IndexView> IndexView::read(platform::ByteView bytes) {
    if (!bytes.contains(0, k_index_header_size) || !is_atlas_index(bytes)) {
        return std::nullopt;
    }
    IndexView view;
    view.bytes_ = bytes;
    view.header_size_ = bytes.data()[6];
    view.record_size_ = bytes.data()[7];
    // Larger sizes are accepted, and the additional bytes are stepped over. Refusing small record
    // sizes also keeps a stored 0 from reaching the division below.
    if (view.header_size_ < k_index_header_size || view.record_size_ < k_index_record_size ||
        bytes.size() < view.header_size_) {
        return std::nullopt;
    }
    // Rounds down, so an incomplete last record is ignored: 232 bytes with a 32-byte header and
    // 80-byte records give 200 / 80 = 2.
    view.count_ = (bytes.size() - view.header_size_) / view.record_size_;
    view.bounds_ = get_rect(bytes, k_header_bounds);
    return view;
}

IndexRecord IndexView::record(std::size_t i) const {
    const std::size_t at = header_size_ + i * record_size_;
    // If the slice cannot be had, the empty view fails the size test and the caller gets a default
    // record with an empty name.
    const platform::ByteView r = bytes_.sub(at, record_size_).value_or(platform::ByteView());
    IndexRecord record;
    if (r.size() < k_index_record_size) {
        return record;
    }
    for (std::size_t c = 0; c < k_record_name_chars; ++c) {
        const auto ch = r.get<std::uint16_t>(2 * c);
        if (ch == 0) {
            break;
        }
        record.name.push_back(static_cast<char16_t>(ch));
    }
    record.stamp = r.get<std::uint32_t>(k_record_stamp);
    record.bounds = get_rect(r, k_record_bounds);
    record.most_detailed_bits = r.get<std::uint16_t>(k_record_most_bits);
    record.least_detailed_bits = r.get<std::uint16_t>(k_record_least_bits);
    return record;
}

bool is_plain_member_name(std::u16string_view name) {
    if (name.empty() || name == u"." || name == u"..") {
        return false;
    }
    // Both kinds of slash are refused on every platform. Dots matter only as the whole name, so
    // "..x" passes.
    return name.find_first_of(u"/\\") == std::u16string_view::npos;
}

std::uint32_t write_time_stamp(std::uint64_t file_time) {
    // The sum wraps at 32 bits: 0x00000001FFFFFFFF gives 0xFFFFFFFF + 1 = 0. Different times can
    // therefore share a stamp.
    return static_cast<std::uint32_t>(file_time) + static_cast<std::uint32_t>(file_time >> 32);
}

}  // namespace tarvo::atlas
