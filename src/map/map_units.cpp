/*
 * Both conversions pass through float, so values beyond 2^24 map units keep about 24 significant
 * bits.
 */
#include "map/map_units.h"

#include "util/numeric.h"

namespace tarvo::map {

std::int32_t degrees_to_map(double degrees) {
    return util::floor_to_int(static_cast<float>(degrees) * k_map_units_per_degree + 0.5f);
}

double map_to_degrees(std::int32_t map_units) {
    return static_cast<float>(map_units) * k_degrees_per_map_unit;
}

}  // namespace tarvo::map
