// Routing over small hand-made road networks, one per rule of the search:
// attaching the start and the goal, one-way roads, turn restrictions, the
// half-length cost of the first and last edges and the failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "map/routing/road_map_builder.h"
#include "map/routing/route_search.h"
#include "map/trv_map.h"
#include "platform/user_messages.h"

namespace tarvo::map::routing {
namespace {

using testing::at;
using testing::k_grid;
using testing::RoadMapBuilder;

bool contains(const std::vector<MapPoint>& route, MapPoint p) {
    return std::find(route.begin(), route.end(), p) != route.end();
}

// The route with repeated points (a vertex met by two edges) merged.
std::vector<MapPoint> distinct(std::vector<MapPoint> route) {
    route.erase(std::unique(route.begin(), route.end()), route.end());
    return route;
}

std::string describe(const std::vector<MapPoint>& route) {
    std::string text;
    for (const MapPoint& p : route) {
        text += "(" + std::to_string(static_cast<double>(p.x) / k_grid) + ", " +
                std::to_string(static_cast<double>(p.y) / k_grid) + ") ";
    }
    return text;
}

TEST(FindRoute, MapWithoutRoadNetworkGivesNoRouteAndKeepsTheOutput) {
    RoadMapBuilder builder(0);
    builder.line({{0, 0}, {10, 0}});
    const MapFilePtr map = builder.open();
    std::vector<MapPoint> route{at(1, 1)};
    EXPECT_FALSE(map->find_route(at(1, 0), at(9, 0), route));
    EXPECT_EQ(route, std::vector<MapPoint>{at(1, 1)});
}

TEST(FindRoute, StartAndGoalOnOneSegmentMeetAtANode) {
    // There is no edge between the two positions: the route turns at the
    // nearer node (0,0) and comes back along the segment.
    RoadMapBuilder builder(2);
    builder.road({{0, 0, 0}, {10, 0, 1}});
    const MapFilePtr map = builder.open();
    std::vector<MapPoint> route;
    ASSERT_TRUE(map->find_route(at(3, 1), at(6, -1), route));
    EXPECT_EQ(distinct(route), (std::vector<MapPoint>{at(3, 0), at(0, 0), at(6, 0)}))
        << describe(route);
}

TEST(FindRoute, RouteIsAppendedAfterWhatTheOutputHolds) {
    RoadMapBuilder builder(2);
    builder.road({{0, 0, 0}, {5, 0}, {10, 0, 1}});
    const MapFilePtr map = builder.open();
    std::vector<MapPoint> route{at(-3, -3)};
    ASSERT_TRUE(map->find_route(at(1, 1), at(9, 1), route));
    EXPECT_EQ(distinct(route),
              (std::vector<MapPoint>{at(-3, -3), at(1, 0), at(5, 0), at(10, 0), at(9, 0)}))
        << describe(route);
}

// A one-way road digitised from east (10,0) to west (0,0), closed into a
// loop by two-way roads over (0,5) and (10,5).
struct LoopCase {
    bool one_way;
    MapPoint from;
    MapPoint to;
    MapPoint must_pass;
    MapPoint must_not_pass;
};

TEST(FindRoute, OneWayRoadIsDrivenOnlyInVertexOrder) {
    const LoopCase cases[] = {
        // A start on the one-way road can only leave westward...
        {true, at(6, 0.2), at(10.2, 4), at(0, 5), at(10, 0)},
        {false, at(6, 0.2), at(10.2, 4), at(10, 0), at(0, 5)},
        // ...and a goal on it is reached only from its eastern node.
        {true, at(0.2, 4), at(4, 0.2), at(10, 0), at(0, 0)},
        {false, at(0.2, 4), at(4, 0.2), at(0, 0), at(10, 0)},
    };
    for (const LoopCase& c : cases) {
        RoadMapBuilder builder(4);
        builder.road({{10, 0, 0}, {0, 0, 1}}, c.one_way);
        builder.road({{0, 0, 1}, {0, 5, 2}});
        builder.road({{0, 5, 2}, {10, 5, 3}});
        builder.road({{10, 5, 3}, {10, 0, 0}});
        const MapFilePtr map = builder.open();
        std::vector<MapPoint> route;
        ASSERT_TRUE(map->find_route(c.from, c.to, route)) << c.one_way;
        EXPECT_TRUE(contains(route, c.must_pass)) << c.one_way << ": " << describe(route);
        EXPECT_FALSE(contains(route, c.must_not_pass)) << c.one_way << ": " << describe(route);
        // Every point of the route moves along a road, never across the loop.
        for (std::size_t i = 0; i + 1 < route.size(); ++i) {
            EXPECT_TRUE(route[i].x == route[i + 1].x || route[i].y == route[i + 1].y)
                << describe(route);
        }
    }
}

// P (0,0) - road 1 - Q (10,0) - road 2 - R (10,10), and a way round over
// X (0,10). The start is on road 1 near P, the goal on road 2 near R.
TEST(FindRoute, TurnRestrictionForcesTheOtherWay) {
    for (const bool restricted : {false, true}) {
        RoadMapBuilder builder(4);
        const auto road1 = builder.road({{0, 0, 0}, {10, 0, 1}});
        const auto road2 = builder.road({{10, 0, 1}, {10, 10, 2}});
        builder.road({{0, 0, 0}, {0, 10, 3}});
        builder.road({{0, 10, 3}, {10, 10, 2}});
        if (restricted) {
            builder.restrict(0, 1, 2, road1, road2);
        }
        const MapFilePtr map = builder.open();
        std::vector<MapPoint> route;
        ASSERT_TRUE(map->find_route(at(2, 0.5), at(10.5, 8), route)) << restricted;
        EXPECT_EQ(contains(route, at(0, 10)), restricted) << describe(route);
        EXPECT_EQ(contains(route, at(10, 0)), !restricted) << describe(route);
    }
}

TEST(FindRoute, TurnRestrictionBindsAStartOnItsFirstRoadEitherWayItIsStored) {
    // Road 1 stored from Q to P: the start's previous node is then Q itself,
    // and its edge towards Q still arrives from P.
    for (const bool q_first : {false, true}) {
        RoadMapBuilder builder(4);
        const auto road1 =
            q_first ? builder.road({{10, 0, 1}, {0, 0, 0}}) : builder.road({{0, 0, 0}, {10, 0, 1}});
        const auto road2 = builder.road({{10, 0, 1}, {10, 10, 2}});
        builder.road({{0, 0, 0}, {0, 10, 3}});
        builder.road({{0, 10, 3}, {10, 10, 2}});
        builder.restrict(0, 1, 2, road1, road2);
        const MapFilePtr map = builder.open();
        std::vector<MapPoint> route;
        ASSERT_TRUE(map->find_route(at(6, 0.5), at(10.5, 8), route)) << q_first;
        EXPECT_TRUE(contains(route, at(0, 10))) << q_first << ": " << describe(route);
    }
}

TEST(FindRoute, TurnRestrictionOnlyBindsArrivalsAlongItsFirstRoad) {
    // Arriving at Q from the south along another road, the turn to R along
    // road 2 stays open.
    RoadMapBuilder builder(5);
    const auto road1 = builder.road({{0, 0, 0}, {10, 0, 1}});
    const auto road2 = builder.road({{10, 0, 1}, {10, 10, 2}});
    builder.road({{10, -10, 4}, {10, 0, 1}});
    builder.restrict(0, 1, 2, road1, road2);
    const MapFilePtr map = builder.open();
    std::vector<MapPoint> route;
    ASSERT_TRUE(map->find_route(at(10.5, -8), at(10.5, 8), route));
    EXPECT_EQ(distinct(route), (std::vector<MapPoint>{at(10, -8), at(10, 0), at(10, 8)}))
        << describe(route);
}

TEST(FindRoute, FirstAndLastEdgesCountHalfTheirLength) {
    // From the start at (2,0): west to n0 (2) and round over (0,7) to G
    // (12.39), or east to n1 (8) and straight to G (7.07). Driven lengths
    // favour the west (16.4 against 17.1 with the last 2); the search counts
    // the first edge half and goes east (13.4 + 1 against 11.1 + 1).
    RoadMapBuilder builder(4);
    builder.road({{0, 0, 0}, {10, 0, 1}});
    builder.road({{0, 0, 0}, {0, 7}, {5, 5, 2}});
    builder.road({{10, 0, 1}, {5, 5, 2}});
    builder.road({{5, 5, 2}, {5, 15, 3}});
    const MapFilePtr map = builder.open();
    std::vector<MapPoint> route;
    ASSERT_TRUE(map->find_route(at(2, -0.5), at(5.5, 7), route));
    EXPECT_TRUE(contains(route, at(10, 0))) << describe(route);
    EXPECT_FALSE(contains(route, at(0, 7))) << describe(route);

    auto& trv = dynamic_cast<TrvMap&>(*map);
    RouteSearch search(trv);
    ASSERT_EQ(search.build(at(2, -0.5), at(5.5, 7)), RouteStatus::found);
    ASSERT_EQ(search.search(), RouteStatus::found);
    // 8 / 2 + 7.07 + 2 / 2, in map units.
    EXPECT_NEAR(search.cost(), (4.0 + 7.0711 + 1.0) * k_grid, 2.0);
}

TEST(FindRoute, StartOnTheNodeOfAOneWayRoadLeavesFromThatNode) {
    // The nearest segment starts at the node itself; the route must not run
    // along the segment to the next node and then start again at the node.
    RoadMapBuilder builder(4);
    builder.road({{10, 0, 1}, {15, 0}, {20, 0, 2}}, true);
    builder.road({{0, 0, 0}, {10, 0, 1}}, true);
    builder.road({{20, 0, 2}, {20, 10, 3}});
    const MapFilePtr map = builder.open();
    std::vector<MapPoint> route;
    ASSERT_TRUE(map->find_route(at(10, 0), at(20.5, 5), route));
    EXPECT_EQ(distinct(route), (std::vector<MapPoint>{at(10, 0), at(15, 0), at(20, 0), at(20, 5)}))
        << describe(route);
}

TEST(FindRoute, GoalOnTheNodeOfARoadIsReachedAtThatNode) {
    RoadMapBuilder builder(3);
    builder.road({{0, 0, 0}, {5, 0}, {10, 0, 1}}, true);
    builder.road({{10, 0, 1}, {10, 10, 2}}, true);
    const MapFilePtr map = builder.open();
    std::vector<MapPoint> route;
    ASSERT_TRUE(map->find_route(at(2, 0.5), at(10, 0), route));
    EXPECT_EQ(distinct(route), (std::vector<MapPoint>{at(2, 0), at(5, 0), at(10, 0)}))
        << describe(route);
}

TEST(FindRoute, UnreachableGoalGivesNoRoute) {
    // Two separate networks; and a goal behind a one-way road pointing away.
    RoadMapBuilder apart(4);
    apart.road({{0, 0, 0}, {10, 0, 1}});
    apart.road({{0, 20, 2}, {10, 20, 3}});
    RoadMapBuilder dead_end(3);
    dead_end.road({{0, 0, 0}, {10, 0, 1}});
    dead_end.road({{20, 0, 2}, {10, 0, 1}}, true);
    for (const RoadMapBuilder* builder : {&apart, &dead_end}) {
        const MapFilePtr map = builder->open();
        std::vector<MapPoint> route{at(7, 7)};
        EXPECT_FALSE(map->find_route(at(2, 1), at(18, 19.5) /* nearest: far road */, route));
        EXPECT_EQ(route, std::vector<MapPoint>{at(7, 7)});
    }
}

TEST(FindRoute, RoadWithoutNodesIsNoRoad) {
    RoadMapBuilder builder(1);
    builder.road({{0, 0}, {10, 0}});
    const MapFilePtr map = builder.open();
    std::vector<MapPoint> route;
    EXPECT_FALSE(map->find_route(at(1, 0), at(9, 0), route));
    auto& trv = dynamic_cast<TrvMap&>(*map);
    RouteSearch search(trv);
    EXPECT_EQ(search.build(at(1, 0), at(9, 0)), RouteStatus::no_road);
}

TEST(FindRoute, GraphThatDoesNotFitShowsTheOutOfMemoryMessage) {
    RoadMapBuilder builder(2);
    builder.road({{0, 0, 0}, {10, 0, 1}});
    {
        const MapFilePtr map = builder.open();
        RouteSearch search(dynamic_cast<TrvMap&>(*map), 64);
        EXPECT_EQ(search.build(at(1, 0), at(9, 0)), RouteStatus::out_of_memory);
    }
    // A damaged header that claims two billion road nodes.
    std::vector<std::uint8_t> bytes = builder.bytes();
    bytes[504] = 0xF0;
    bytes[505] = 0xFF;
    bytes[506] = 0xFF;
    bytes[507] = 0x7F;
    const MapFilePtr map = testing::open_bytes(std::move(bytes));
    int shown = 0;
    const auto previous =
        platform::set_message_handler([&](platform::MessageKind kind, std::u16string_view text) {
            EXPECT_EQ(kind, platform::MessageKind::out_of_memory);
            EXPECT_FALSE(text.empty());
            ++shown;
            return true;
        });
    std::vector<MapPoint> route;
    EXPECT_FALSE(map->find_route(at(1, 0), at(9, 0), route));
    platform::set_message_handler(previous);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(route.empty());
}

}  // namespace
}  // namespace tarvo::map::routing
