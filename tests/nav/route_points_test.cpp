/*
 * Exercises RoutePoints, which keeps two lists in step: routePoints() includes the road points
 * between stops, while routeLine() holds just the points the user added. The first point is taken
 * as it stands; a later one asks the map for a road from lastRoutePoint(). BendMap plays the map,
 * noting requests in asked and answering with a single bend, or with no road when roads is false.
 * The notice counter shows which calls changed the route.
 */
#include "nav/route_points.h"

#include <gtest/gtest.h>

#include <optional>

#include "fake_route_map.h"
#include "nav/route_commands.h"

namespace tarvo::nav {
namespace {

using map::MapPoint;
using test::BendMap;

std::vector<MapPoint> positions(const RoutePoints& route) {
    std::vector<MapPoint> out;
    for (const RoutePoint& p : route.routePoints()) {
        out.push_back(p.position());
    }
    return out;
}

class RoutePointsTest : public ::testing::Test {
  protected:
    RoutePointsTest() {
        route.set_changed_notice([this] { ++notices; });
    }
    RoutePoints route;
    BendMap map;
    int notices = 0;
};

const MapPoint a{100000, 200000};
const MapPoint b{300000, 200000};
const MapPoint c{300000, 500000};

TEST_F(RoutePointsTest, FirstPointStartsTheRouteEvenWithoutAMap) {
    EXPECT_TRUE(route.addRoutePoint(a, nullptr));
    ASSERT_EQ(route.routePoints().size(), 1u);
    EXPECT_EQ(route.routePoints()[0].label, std::u16string(k_first_route_point_label));
    EXPECT_EQ(route.routePoints()[0].attributes, (std::array<std::uint8_t, 3>{}));
    EXPECT_EQ(route.routeLine(), std::vector<MapPoint>{a});
    EXPECT_EQ(route.lastRoutePoint(), a);
    EXPECT_EQ(notices, 1);
}

TEST_F(RoutePointsTest, FurtherPointsFollowTheRoadsFromTheLastPoint) {
    route.addRoutePoint(a, &map);
    EXPECT_TRUE(route.addRoutePoint(b, &map));
    EXPECT_TRUE(route.addRoutePoint(c, &map));
    EXPECT_EQ(map.asked, (std::vector<BendMap::Request>{{a, b}, {b, c}}));
    // The leg to b brings the road points a, bend and b, then b again as the user's own point, so
    // a routed leg adds four entries. The user's points therefore sit at 0, 4 and 8.
    EXPECT_EQ(positions(route), (std::vector<MapPoint>{a, a, BendMap::bend(a, b), b, b, b,
                                                       BendMap::bend(b, c), c, c}));
    const auto& points = route.routePoints();
    EXPECT_EQ(points[4].label, std::u16string(k_next_route_point_label));
    EXPECT_EQ(points[8].label, std::u16string(k_next_route_point_label));
    EXPECT_FALSE(points[2].added_by_user()) << "road points carry no label";
    EXPECT_EQ(route.routeLine(), (std::vector<MapPoint>{a, b, c}));
    EXPECT_EQ(route.lastRoutePoint(), c);
    // One notice for each added point, however many road points came with it.
    EXPECT_EQ(notices, 3);
}

TEST_F(RoutePointsTest, WithoutARoadRouteThePointIsStillAdded) {
    map.roads = false;
    route.addRoutePoint(a, &map);
    EXPECT_TRUE(route.addRoutePoint(b, &map));
    EXPECT_EQ(positions(route), (std::vector<MapPoint>{a, b}));
    EXPECT_EQ(route.lastRoutePoint(), b);
}

TEST_F(RoutePointsTest, WithoutAMapOnlyTheFirstPointIsTaken) {
    route.addRoutePoint(a, nullptr);
    EXPECT_FALSE(route.addRoutePoint(b, nullptr));
    EXPECT_EQ(positions(route), std::vector<MapPoint>{a});
    EXPECT_EQ(route.lastRoutePoint(), a);
    EXPECT_EQ(notices, 1) << "nothing changed, nothing to redraw";
}

TEST_F(RoutePointsTest, ClearingEmptiesBothArraysAndKeepsTheirRoom) {
    // Of the calls without a map, just the one at i = 0 is taken, because the route is still empty
    // then. The eleven calls with the map each request a road, even the first, whose leg starts
    // and ends at (0, 0); that is the 11 compared after clearing.
    for (int i = 0; i < 11; ++i) {
        route.addRoutePoint({i * 1000, 0}, nullptr);
        route.addRoutePoint({i * 1000, 0}, &map);
    }
    const std::size_t room = route.routeLine().capacity();
    EXPECT_EQ(room, 2 * RoutePoints::k_initial_capacity) << "the room doubles when full";
    const int before = notices;
    route.clearRoute();
    EXPECT_TRUE(route.empty());
    EXPECT_TRUE(route.routeLine().empty());
    EXPECT_EQ(route.lastRoutePoint(), std::nullopt);
    EXPECT_EQ(route.routeLine().capacity(), room);
    EXPECT_EQ(notices, before + 1);

    route.addRoutePoint(b, &map);
    EXPECT_TRUE(map.asked.size() == 11u) << "a cleared route starts afresh, without routing";
    EXPECT_EQ(route.routePoints()[0].label, std::u16string(k_first_route_point_label));
}

TEST_F(RoutePointsTest, TheMapPagesCommandsReachTheRoute) {
    EXPECT_TRUE(run_route_command(k_command_add_route_point, {a, &map}, route));
    EXPECT_TRUE(run_route_command(k_command_add_route_point, {b, &map}, route));
    EXPECT_EQ(route.routeLine(), (std::vector<MapPoint>{a, b}));
    EXPECT_TRUE(run_route_command(k_command_clear_route, {}, route));
    EXPECT_TRUE(route.empty());
    // A command that is not a route command returns false, and the point passed along with it must
    // not be added.
    EXPECT_FALSE(run_route_command(40011, {a, &map}, route));
    EXPECT_TRUE(route.empty());
}

}  // namespace
}  // namespace tarvo::nav
