/*
 * Paints the route and then the target over it, both cut to a window somewhat larger than the
 * page. Route segments are clipped in map units, converted to page pixels and joined into runs,
 * which are stroked twice to give a band with an edge. The target gets its line first and its
 * rings last, so the marks lie on top. The entry point saves the context's drawing state before
 * the first change and puts it back at the end.
 */
#include "nav/route_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "map/view_transform.h"
#include "nav/route_points.h"
#include "platform/draw/draw_context.h"

namespace tarvo::nav {
namespace {

using platform::Brush;
using platform::Colour;
using platform::Pen;
using platform::Point;
using platform::rgb;

constexpr Colour k_route_colour = rgb(214, 0, 214);
constexpr Colour k_route_edge = rgb(70, 0, 90);
constexpr Colour k_first_point_fill = rgb(0, 170, 60);
constexpr Colour k_point_fill = rgb(255, 255, 255);
constexpr Colour k_target_colour = rgb(230, 0, 0);
constexpr Colour k_halo = rgb(255, 255, 255);

// Widths and radii in pixels at 96 dpi.
struct Sizes {
    int route_width = 5;
    // The band is drawn over this wider stroke, so (9 - 5) / 2 = 2 pixels of edge show on either
    // side.
    int route_edge_width = 9;
    int point_radius = 6;
    int point_outline = 3;
    int target_outer_radius = 12;
    int target_inner_radius = 4;
    int target_ring = 3;
    // Same idea as the route's edge: under a ring of 3 it leaves 2 pixels of halo inside and
    // outside.
    int target_halo = 7;
    int target_line = 2;
    int target_dot_outline = 1;
    int min_step = 2;  // between the route's points on the page
};

Sizes scaled_sizes(int scale) {
    // A scale of zero or less counts as 1, so no width or radius vanishes.
    const int s = std::max(1, scale);
    Sizes z;
    // Sizes are scaled through this list of pointers; a field added to Sizes but not here keeps
    // its unscaled value.
    for (int* size : {&z.route_width, &z.route_edge_width, &z.point_radius, &z.point_outline,
                      &z.target_outer_radius, &z.target_inner_radius, &z.target_ring,
                      &z.target_halo, &z.target_line, &z.target_dot_outline, &z.min_step}) {
        *size *= s;
    }
    return z;
}

// The page's rectangle in map units with half its size to spare on every
// side: marks near the edge stay whole, and nothing transformed lies so far
// away that page pixels would overflow.
struct Window {
    double west, south, east, north;

    bool contains(map::MapPoint p) const {
        return p.x >= west && p.x <= east && p.y >= south && p.y <= north;
    }
};

Window near_view(const map::ViewTransform& view) {
    const map::MapRect bounds = view.view_bounds();
    // Widened to double before subtracting, since the distance between two 32-bit edges can exceed
    // 32 bits. The extra 1 keeps the window from being empty when the view has no extent.
    const double spare_x = (static_cast<double>(bounds.east) - bounds.west) / 2 + 1;
    const double spare_y = (static_cast<double>(bounds.north) - bounds.south) / 2 + 1;
    // Zoomed far out the spare would reach past the ends of the coordinates.
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // Clamping also keeps every clipped end within the 32-bit range that to_page casts to.
    return {std::max(lowest, bounds.west - spare_x), std::max(lowest, bounds.south - spare_y),
            std::min(highest, bounds.east + spare_x), std::min(highest, bounds.north + spare_y)};
}

struct Segment {
    double x0, y0, x1, y1;
    bool start_cut = false;  // the visible part begins inside the segment
    bool end_cut = false;
};

// Liang–Barsky: the part of the segment inside the window, if any.
std::optional<Segment> clip(map::MapPoint a, map::MapPoint b, const Window& w) {
    // Doubles again, because the ends of a segment may lie more than a 32-bit range apart.
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    // Distances from the start to the west, east, south and north edges, negative when the start
    // is beyond that edge. With a window from 0 to 100 and x running from -50 to 150, west gives t
    // = -50 / -200 = 0.25 and east gives t = 150 / 200 = 0.75, so x from 0 to 100 remains.
    const double q[4] = {a.x - w.west, w.east - a.x, a.y - w.south, w.north - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so there is nothing to divide by: it is either
        // wholly beyond the edge or not limited by it. A segment of zero length passes here four
        // times.
        if (p[i] == 0) {
            if (q[i] < 0) {
                return std::nullopt;
            }
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment is entering across this edge, which can only move the
        // start later; a positive one means it is leaving.
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return std::nullopt;
        }
    }
    return Segment{a.x + t0 * dx, a.y + t0 * dy, a.x + t1 * dx, a.y + t1 * dy, t0 > 0, t1 < 1};
}

Point to_page(const map::ViewTransform& view, double x, double y) {
    const map::ScreenPoint s = view.map_to_screen(static_cast<std::int32_t>(std::lround(x)),
                                                  static_cast<std::int32_t>(std::lround(y)));
    return {s.x, s.y};
}

Point to_page(const map::ViewTransform& view, map::MapPoint p) {
    const map::ScreenPoint s = view.map_to_screen(p);
    return {s.x, s.y};
}

// Compares each axis separately and strictly: with a step of 2, points may differ by at most one
// pixel in x and in y.
bool within(Point a, Point b, int step) {
    return std::abs(a.x - b.x) < step && std::abs(a.y - b.y) < step;
}

// The route as unbroken runs of page points, one run per stretch that stays
// near the page.
std::vector<std::vector<Point>> visible_runs(const std::vector<RoutePoint>& route,
                                             const map::ViewTransform& view, const Window& w,
                                             int min_step) {
    std::vector<std::vector<Point>> runs;
    bool open = false;
    // Works on pairs, so a route with fewer than two points yields no run.
    for (std::size_t i = 1; i < route.size(); ++i) {
        const auto part = clip(route[i - 1].position(), route[i].position(), w);
        if (!part) {
            open = false;
            continue;
        }
        // Starts a new run after a gap or where the route enters the window; otherwise the segment
        // continues from the end already stored.
        if (!open || part->start_cut) {
            runs.push_back({to_page(view, part->x0, part->y0)});
        }
        // A point that lies within a step of the one before it gives way to
        // the next: a dense road costs the painter as little as a sparse
        // one, and every run still ends where it really ends.
        std::vector<Point>& run = runs.back();
        const Point end = to_page(view, part->x1, part->y1);
        // With a step of 2 and points at x = 10, 11, 12 and 13, 11 is replaced by 12 because it is
        // too close to 10, and 13 is then appended. Requiring two points protects the first point
        // of the run from being replaced.
        if (run.size() >= 2 && within(run[run.size() - 2], run.back(), min_step)) {
            run.back() = end;
        } else if (run.back() != end) {
            run.push_back(end);
        }
        // When the end was cut the route has left the window, so the next visible segment must not
        // be joined to this one.
        open = !part->end_cut;
    }
    // A run that shrank to a single pixel has no line to draw.
    std::erase_if(runs, [](const std::vector<Point>& run) { return run.size() < 2; });
    return runs;
}

platform::Rect circle(Point centre, int radius) {
    // The extra 1 makes the box 2 * radius + 1 wide, so it has a middle pixel: radius 6 gives 13.
    return {centre.x - radius, centre.y - radius, centre.x + radius + 1, centre.y + radius + 1};
}

void draw_route(platform::DrawContext& dc, const map::ViewTransform& view, const RoutePoints& route,
                const Window& w, const Sizes& sizes) {
    const auto runs = visible_runs(route.routePoints(), view, w, sizes.min_step);
    // All runs get the wide dark stroke before any gets the narrow one; going run by run would let
    // the edge of one cut across the band of another.
    for (const Pen& pen : {platform::solid_pen(sizes.route_edge_width, k_route_edge),
                           platform::solid_pen(sizes.route_width, k_route_colour)}) {
        dc.select_pen(pen);
        for (const auto& run : runs) {
            dc.polyline(run);
        }
    }
    dc.select_pen(platform::solid_pen(sizes.point_outline, k_route_edge));
    bool first = true;
    for (const map::MapPoint p : route.routeLine()) {
        if (w.contains(p)) {
            dc.select_brush(platform::solid_brush(first ? k_first_point_fill : k_point_fill));
            dc.ellipse(circle(to_page(view, p), sizes.point_radius));
        }
        // Cleared even when the point was outside the window, so a later point never takes the
        // first one's colour.
        first = false;
    }
}

void draw_target(platform::DrawContext& dc, const map::ViewTransform& view,
                 const RouteOverlay& overlay, const Window& w, const Sizes& sizes) {
    // Needs overlay.target to be set; draw_route_overlay checks that before calling.
    const map::MapPoint target = target_map_point(*overlay.target);
    if (overlay.position) {
        // Clipped on its own, so the line still points towards a target that lies off the page.
        if (const auto part = clip(*overlay.position, target, w)) {
            dc.select_pen(Pen{platform::PenStyle::dash, sizes.target_line, k_target_colour});
            const Point line[2] = {to_page(view, part->x0, part->y0),
                                   to_page(view, part->x1, part->y1)};
            dc.polyline(line);
        }
    }
    if (!w.contains(target)) {
        return;
    }
    const Point centre = to_page(view, target);
    // No fill for the two rings, so the map stays visible between them and the dot.
    dc.select_brush(platform::null_brush());
    dc.select_pen(platform::solid_pen(sizes.target_halo, k_halo));
    dc.ellipse(circle(centre, sizes.target_outer_radius));
    dc.select_pen(platform::solid_pen(sizes.target_ring, k_target_colour));
    dc.ellipse(circle(centre, sizes.target_outer_radius));
    dc.select_pen(platform::solid_pen(sizes.target_dot_outline, k_halo));
    dc.select_brush(platform::solid_brush(k_target_colour));
    dc.ellipse(circle(centre, sizes.target_inner_radius));
}

}  // namespace

RouteOverlay current_route_overlay(std::optional<map::MapPoint> position, int scale) {
    // The route is passed by pointer and stays live, while the target is a copy taken now.
    return {&route_points(), navigation_target(), position, scale};
}

void draw_route_overlay(platform::DrawContext& dc, const map::ViewTransform& view,
                        const RouteOverlay& overlay) {
    const bool route = overlay.route != nullptr && !overlay.route->empty();
    // Leaves before the context is touched, so there is nothing to restore.
    if (!route && !overlay.target) {
        return;
    }
    const Window w = near_view(view);
    const Sizes sizes = scaled_sizes(overlay.scale);
    const Pen pen = dc.pen();
    const Brush brush = dc.brush();
    const platform::BackgroundMode mode =
        dc.set_background_mode(platform::BackgroundMode::transparent);
    const bool smoothing = dc.set_smoothing(true);
    if (route) {
        draw_route(dc, view, *overlay.route, w, sizes);
    }
    if (overlay.target) {
        draw_target(dc, view, overlay, w, sizes);
    }
    dc.set_smoothing(smoothing);
    dc.set_background_mode(mode);
    dc.select_brush(brush);
    dc.select_pen(pen);
}

}  // namespace tarvo::nav
