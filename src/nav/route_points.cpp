/*
 * Builds the route as two parallel records: the full path with road points, and the short list of
 * points the user added. Each add searches for a road from last_route_point_, so that member must
 * stay at the last point that was stored completely. A failed append ends the add but keeps what
 * was already stored, and listeners are told once at the end.
 */
#include "nav/route_points.h"

#include <new>
#include <utility>

#include "map/map_file.h"

namespace tarvo::nav {
namespace {

// Appends with the route's own growth: room for ten, then twice the room
// whenever it is full. Out of memory the array stays as it was.
template <typename T>
bool append(std::vector<T>& array, T entry) {
    try {
        // Reserving first fixes the growth at 10, 20, 40 and so on, whatever the library's own
        // growth factor is.
        if (array.size() == array.capacity()) {
            array.reserve(array.capacity() == 0 ? RoutePoints::k_initial_capacity
                                                : array.capacity() * 2);
        }
        array.push_back(std::move(entry));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

RoutePoint user_point(map::MapPoint position, std::u16string_view label) {
    return RoutePoint{position.x, position.y, std::u16string(label), {}};
}

}  // namespace

RoutePoints::RoutePoints() {
    route_points_.reserve(k_initial_capacity);
    route_line_.reserve(k_initial_capacity);
}

bool RoutePoints::addRoutePoint(map::MapPoint position, map::MapFile* open_map) {
    if (route_points_.empty()) {
        const bool added = append(route_points_, user_point(position, k_first_route_point_label));
        const bool complete = added && append(route_line_, position);
        // The route counts as started even if only route_points_ took the point, so the next add
        // needs a valid last point.
        if (added) {
            last_route_point_ = position;
            changed();
        }
        return complete;
    }
    if (open_map == nullptr) {
        return false;
    }
    bool complete = true;
    std::vector<map::MapPoint> road;
    if (open_map->find_route(last_route_point_, position, road)) {
        for (const map::MapPoint p : road) {
            if (!append(route_points_, RoutePoint{p.x, p.y, std::nullopt, {}})) {
                complete = false;
                break;
            }
        }
    }
    // The short circuit stops at the first failure, so a user point never follows a road with a
    // gap in it.
    complete = complete && append(route_points_, user_point(position, k_next_route_point_label));
    complete = complete && append(route_line_, position);
    if (complete) {
        last_route_point_ = position;
    }
    // Called even after a failure, because some road points may already be in the route.
    changed();
    return complete;
}

void RoutePoints::clearRoute() {
    // Must be read before clearing; clearing an empty route stays silent.
    const bool had_points = !route_points_.empty();
    route_points_.clear();
    route_line_.clear();
    if (had_points) {
        changed();
    }
}

std::optional<map::MapPoint> RoutePoints::lastRoutePoint() const {
    if (route_points_.empty()) {
        return std::nullopt;
    }
    return last_route_point_;
}

void RoutePoints::changed() const {
    if (changed_) {
        changed_();
    }
}

RoutePoints& route_points() {
    static RoutePoints route;
    return route;
}

}  // namespace tarvo::nav
