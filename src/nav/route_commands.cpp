/*
 * Looks a command id up in a small table and runs the matching action on the given route or on the
 * stored navigation target.
 */
#include "nav/route_commands.h"

#include "nav/navigation_target.h"

namespace tarvo::nav {
namespace {

struct RouteCommand {
    int id;
    void (*run)(const RouteCommandContext& context, RoutePoints& route);
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr.
constexpr RouteCommand k_route_commands[] = {
    {k_command_add_route_point,
     [](const RouteCommandContext& c, RoutePoints& r) { r.addRoutePoint(c.tap, c.open_map); }},
    {k_command_clear_route, [](const RouteCommandContext&, RoutePoints& r) { r.clearRoute(); }},
    {k_command_stop_navigation, [](const RouteCommandContext&, RoutePoints&) { stopNavigation(); }},
};

}  // namespace

bool run_route_command(int id, const RouteCommandContext& context, RoutePoints& route) {
    for (const RouteCommand& command : k_route_commands) {
        if (command.id == id) {
            command.run(context, route);
            // True says only that the id was known; the result of addRoutePoint is not passed on.
            return true;
        }
    }
    return false;
}

}  // namespace tarvo::nav
