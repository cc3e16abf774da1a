#include "nav/waypoint.h"

#include <cmath>

namespace tarvo::nav {

WaypointUnits degrees_to_waypoint_units(float degrees) {
    constexpr float k_units_per_degree = 11930465.0f;
    const float units = std::floor(degrees * k_units_per_degree + 0.5f);
    if (!std::isfinite(units)) {
        return 0;
    }
    // Reduce to one turn in floating point first so that the integer
    // conversion below stays in range for any typed angle.
    constexpr float k_turn = 4294967296.0f;
    const float in_turn = std::fmod(units, k_turn);
    const auto wide = static_cast<std::int64_t>(in_turn);
    return static_cast<WaypointUnits>(static_cast<std::uint32_t>(wide));
}

float waypoint_units_to_degrees(WaypointUnits units) {
    constexpr float k_degrees_per_half_unit = 360.0f / 2147483648.0f;
    return static_cast<float>(units >> 1) * k_degrees_per_half_unit;
}

}  // namespace tarvo::nav
