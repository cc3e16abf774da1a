#pragma once

// What the parts of the map page share: the settings read on each use and
// the program's rounding.

#include "nav/units.h"
#include "settings/settings.h"
#include "util/numeric.h"

namespace tarvo::map::detail {

// Below this speed (km/h) the course is noise: the marker is a disc and the
// map keeps its angle.
inline constexpr float k_moving_speed = 2.0f;

inline bool show_map_gauges() {
    return settings::get_bool(u"ShowMapGauges", true);
}

// "RotateMap": the map turns with the course, its anchor lower on the page.
inline bool course_up() {
    return settings::get_bool(u"RotateMap", false);
}

inline int round_half_up(float v) {
    return util::floor_to_int(v + 0.5f);
}

// "OptionDistanceUnit" as the options page last set it.
inline int distance_system() {
    return static_cast<int>(nav::current_units().settings.distance);
}

}  // namespace tarvo::map::detail
