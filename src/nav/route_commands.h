#pragma once

// The commands of the route and the navigation target, for the map page's
// context menu ("Маршрут") and the main menu to bind.

#include "map/map_geometry.h"
#include "nav/route_points.h"

namespace tarvo::map {
class MapFile;
}

namespace tarvo::nav {

inline constexpr int k_command_stop_navigation = 40024;
inline constexpr int k_command_add_route_point = 40039;
inline constexpr int k_command_clear_route = 40040;

struct RouteCommandContext {
    map::MapPoint tap;                 // the map position under the context-menu tap
    map::MapFile* open_map = nullptr;  // the map shown, or none
};

// Runs 40039 ("Добавить точку" at the tap), 40040 ("Удалить все точки") or
// 40024 ("Прекратить навигацию"); false for any other command. The caller
// redraws the map afterwards and, after 40024, refreshes the menu bar.
bool run_route_command(int id, const RouteCommandContext& context,
                       RoutePoints& route = route_points());

}  // namespace tarvo::nav
