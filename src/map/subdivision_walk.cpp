#include "map/subdivision_walk.h"

#include "map/trv_map.h"

namespace tarvo::map {

namespace {

constexpr std::uint32_t k_data_offset_mask = 0x00FFFFFFu;
constexpr unsigned k_polygon_size_shift = 24;
constexpr unsigned k_polyline_size_shift = 26;
constexpr unsigned k_point_size_shift = 28;

}  // namespace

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
    sub.x = *bytes.read<std::int32_t>(offset_);
    sub.y = *bytes.read<std::int32_t>(offset_ + 4);
    sub.width = *bytes.read<std::uint16_t>(offset_ + 8);
    sub.height = *bytes.read<std::uint16_t>(offset_ + 10);
    const std::uint32_t packed = *bytes.read<std::uint32_t>(offset_ + 12);
    sub.data_offset = packed & k_data_offset_mask;

    std::size_t position = offset_ + trv::k_subdivision_fixed_size;
    const unsigned shifts[] = {k_polygon_size_shift, k_polyline_size_shift, k_point_size_shift};
    std::uint32_t* sizes[] = {&sub.polygon_size, &sub.polyline_size, &sub.point_size};
    for (std::size_t i = 0; i < 3; ++i) {
        const unsigned field_bytes = (packed >> shifts[i]) & 3u;
        if (!bytes.contains(position, field_bytes)) {
            done_ = true;
            damaged_ = true;
            return std::nullopt;
        }
        std::uint32_t size = 0;
        for (unsigned b = 0; b < field_bytes; ++b) {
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
