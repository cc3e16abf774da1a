#pragma once

// What the waypoint's properties dialog shows and how it reads the edits
// back: the texts of its fields, in the user's units. The dialog only moves
// these texts into and out of its controls.

#include <string>

#include "nav/units.h"
#include "nav/waypoint.h"

namespace tarvo::nav {

struct WaypointProperties {
    std::u16string latitude;
    std::u16string longitude;
    std::u16string altitude;       // one decimal, in the elevation unit
    std::u16string altitude_unit;  // the label beside the altitude
    std::u16string name;
    std::u16string description;
};

// Each edit holds at most this many characters.
inline constexpr std::size_t k_property_text_capacity = 126;

WaypointProperties waypoint_properties(const Waypoint& waypoint,
                                       const Units& units = current_units());

// OK: latitude and longitude as typed (0 when unreadable), the altitude in
// the unit shown beside it (0 when unreadable) stored in metres, the name and
// description as typed.
void apply_waypoint_properties(Waypoint& waypoint, const WaypointProperties& properties,
                               const Units& units = current_units());

}  // namespace tarvo::nav
