#pragma once

// The properties dialog of one waypoint ("Путевая точка"): its position,
// altitude in the user's elevation unit, name and description.

#include <QWidget>

#include "nav/units.h"
#include "nav/waypoint.h"

namespace tarvo::nav {

// Runs the dialog modally on `waypoint`. True when the user closed it with
// OK: the waypoint then holds the edits. Cancel leaves it as it was.
bool editWaypoint(QWidget* owner, Waypoint& waypoint, const Units& units = current_units());

// The template's ids.
namespace waypoint_dialog {
inline constexpr std::uint32_t k_template = 104;
inline constexpr std::uint16_t k_latitude = 1001;
inline constexpr std::uint16_t k_longitude = 1002;
inline constexpr std::uint16_t k_name = 1003;
inline constexpr std::uint16_t k_altitude = 1004;
inline constexpr std::uint16_t k_description = 1005;
inline constexpr std::uint16_t k_type = 1013;
inline constexpr std::uint16_t k_altitude_unit = 1192;
}  // namespace waypoint_dialog

}  // namespace tarvo::nav
