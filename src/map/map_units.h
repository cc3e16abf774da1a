#pragma once

// The units of map geometry. A map unit is 360/2^31 degree; the file unit of
// map headers, atlas records and the stored view centre is half of it.

#include <cstdint>

namespace tarvo::map {

// 2^31/360 and 360/2^31 as the single-precision values every conversion uses.
inline constexpr float k_map_units_per_degree = 5965232.5f;
inline constexpr float k_degrees_per_map_unit = 1.6763806e-7f;

// The earth's circumference taken as 40 000 km.
inline constexpr double k_metres_per_map_unit = 4.0e7 / 2147483648.0;
inline constexpr double k_map_units_per_metre = 2147483648.0 / 4.0e7;

// Centre latitudes stay within +-80 degrees.
inline constexpr std::int32_t k_max_centre_y = 477218588;

std::int32_t degrees_to_map(double degrees);
double map_to_degrees(std::int32_t map_units);

inline std::int32_t file_to_map(std::int32_t file_units) {
    return file_units >> 1;
}

inline std::int32_t map_to_file(std::int32_t map_units) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(map_units) * 2u);
}

}  // namespace tarvo::map
