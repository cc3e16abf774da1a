#pragma once

// The route and the navigation target over the map image, under the
// position marker. A driver glances at it: a broad magenta band with a dark
// edge for the route, a ring for every point the user added (the first one
// green), a red bull's-eye for the target and a dashed red line to it from
// the current position.

#include <optional>

#include "map/map_geometry.h"
#include "nav/navigation_target.h"

namespace tarvo::platform {
class DrawContext;
}

namespace tarvo::map {
class ViewTransform;
}

namespace tarvo::nav {

class RoutePoints;

struct RouteOverlay {
    const RoutePoints* route = nullptr;      // none: no route drawn
    std::optional<NavigationTarget> target;  // in the waypoint's integer units
    std::optional<map::MapPoint> position;   // the receiver's position, map units
    int scale = 1;                           // the screen's scale factor
};

// What the program shows now: its route and the stored target, with the line
// from `position` when there is one.
RouteOverlay current_route_overlay(std::optional<map::MapPoint> position, int scale);

// Draws through the view transform in page pixels; what lies far outside the
// page is cut away before it is transformed. The context's pen, brush,
// background mode and smoothing are as before afterwards.
void draw_route_overlay(platform::DrawContext& dc, const map::ViewTransform& view,
                        const RouteOverlay& overlay);

}  // namespace tarvo::nav
