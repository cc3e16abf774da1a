#pragma once

// The waypoint the user is going to. It lives in the settings ("Navigation",
// "GoTo_x", "GoTo_y" in the waypoint's integer units), so it survives a
// restart; the gauges hear of every new target.

#include <functional>
#include <optional>

#include "map/map_geometry.h"
#include "nav/waypoint.h"

namespace tarvo::nav {

struct NavigationTarget {
    WaypointUnits longitude = 0;
    WaypointUnits latitude = 0;

    friend bool operator==(const NavigationTarget&, const NavigationTarget&) = default;
};

// A waypoint unit is half a map unit: the target at a map position, and
// back.
NavigationTarget target_at(map::MapPoint position);
map::MapPoint target_map_point(const NavigationTarget& target);

// Stores the target and switches navigation on, then tells the gauges. The
// caller refreshes the menu bar.
void goTo(WaypointUnits longitude, WaypointUnits latitude);

// Switches navigation off; the stored position stays. The caller refreshes
// the menu bar and redraws the map.
void stopNavigation();

// The stored target while navigation is on.
std::optional<NavigationTarget> navigation_target();

// What goTo calls after storing a target: the gauges' fan-out, bound by the
// program once the gauges exist (the gauges sit above this module).
void set_target_changed_notice(std::function<void()> notice);

}  // namespace tarvo::nav
