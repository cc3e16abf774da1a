#pragma once

// The route the user collects on the map: the points tapped with "Добавить
// точку" and, between consecutive ones, the road route the open map found.
// It lives in memory only, for as long as the program runs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map/map_geometry.h"

namespace tarvo::map {
class MapFile;
}

namespace tarvo::nav {

// One point of the route, in map units. Points the user added carry a label;
// points of a road route between them carry none.
struct RoutePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::optional<std::u16string> label;
    // Filled by the map's routing and copied with the point; 0 for points
    // added by the user.
    std::array<std::uint8_t, 3> attributes{};

    map::MapPoint position() const { return {x, y}; }
    bool added_by_user() const { return label.has_value(); }

    friend bool operator==(const RoutePoint&, const RoutePoint&) = default;
};

inline constexpr std::u16string_view k_first_route_point_label = u"First Waypoint";
inline constexpr std::u16string_view k_next_route_point_label = u"Next Waypoint";

class RoutePoints {
  public:
    // Both arrays start with room for this many entries and double when full.
    static constexpr std::size_t k_initial_capacity = 10;

    RoutePoints();
    RoutePoints(const RoutePoints&) = delete;
    RoutePoints& operator=(const RoutePoints&) = delete;

    // The first point starts the route; every further one is joined to the
    // last by the open map's road route (a straight step when the map finds
    // none). Without an open map only a first point can be added. False when
    // nothing was added or memory ran out half-way (the route then ends with
    // what fitted).
    bool addRoutePoint(map::MapPoint position, map::MapFile* open_map);

    // Empties the route; the arrays keep their room.
    void clearRoute();

    // The whole route in travel order: the user's points and the road
    // points between them.
    const std::vector<RoutePoint>& routePoints() const { return route_points_; }
    // Only the points the user added.
    const std::vector<map::MapPoint>& routeLine() const { return route_line_; }
    // The last point the user added; none while the route is empty.
    std::optional<map::MapPoint> lastRoutePoint() const;

    bool empty() const { return route_points_.empty(); }

    // Called after every add or clear that changed the route: the map page
    // redraws then.
    void set_changed_notice(std::function<void()> notice) { changed_ = std::move(notice); }

  private:
    void changed() const;

    std::vector<RoutePoint> route_points_;
    std::vector<map::MapPoint> route_line_;
    map::MapPoint last_route_point_;
    std::function<void()> changed_;
};

// The program's one route.
RoutePoints& route_points();

}  // namespace tarvo::nav
