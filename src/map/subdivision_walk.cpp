/*
 * Steps through the subdivision records of a level, which vary in length, so where a record starts
 * is known only once the size fields of the one before it have been read. next() carries the
 * offset and the count from call to call, and after it has returned nothing it stays finished.
 */
#include "map/subdivision_walk.h"

#include "map/trv_layout.h"
#include "map/trv_map.h"

namespace tarvo::map {

SubdivisionWalk::SubdivisionWalk(const TrvMap& map, const MapLevel& level)
    : map_(map), level_(level), offset_(level.first_subdivision) {}

std::optional<Subdivision> SubdivisionWalk::next() {
    if (done_ || index_ >= level_.subdivision_count) {
        done_ = true;
        return std::nullopt;
    }
    const platform::ByteView bytes = map_.bytes();
    if (!bytes.contains(offset_, trv::k_subdivision_fixed_size)) {
        done_ = true;
        return std::nullopt;
    }
    Subdivision sub;
    sub.record_offset = static_cast<std::uint32_t>(offset_);
    sub.x = *bytes.read<std::int32_t>(offset_ + trv::k_subdivision_x);
    sub.y = *bytes.read<std::int32_t>(offset_ + trv::k_subdivision_y);
    sub.width = *bytes.read<std::uint16_t>(offset_ + trv::k_subdivision_width);
    sub.height = *bytes.read<std::uint16_t>(offset_ + trv::k_subdivision_height);
    const std::uint32_t packed = *bytes.read<std::uint32_t>(offset_ + trv::k_subdivision_data);
    sub.data_offset = packed & trv::k_data_offset_mask;

    std::size_t position = offset_ + trv::k_subdivision_fixed_size;
    std::uint32_t* sizes[] = {&sub.polygon_size, &sub.polyline_size, &sub.point_size};
    for (std::size_t i = 0; i < trv::k_data_kind_count; ++i) {
        // A data word of 0x06001000 gives data offset 0x1000, a polygon size of two bytes, a
        // polyline size of one and no point size, which stays 0; the record is then 19 bytes long.
        const unsigned field_bytes = (packed >> trv::k_size_length_shifts[i]) & 3u;
        if (!bytes.contains(position, field_bytes)) {
            done_ = true;
            damaged_ = true;
            return std::nullopt;
        }
        std::uint32_t size = 0;
        for (unsigned b = 0; b < field_bytes; ++b) {
            // Lowest byte first: 0x34 followed by 0x12 gives 0x1234.
            size |= std::uint32_t{bytes.data()[position + b]} << (8 * b);
        }
        *sizes[i] = size;
        position += field_bytes;
    }
    sub.next_record = static_cast<std::uint32_t>(position);
    offset_ = position;
    ++index_;
    return sub;
}

}  // namespace tarvo::map
