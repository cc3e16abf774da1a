/*
 * Compares three ways to route each pair: a search kept over one network, a graph built for that
 * pair alone, and the map's own find_route. The kept network and search live outside both loops,
 * while the fresh search is made anew inside them, so state left over from an earlier pair can
 * show up only on the kept side.
 */
#include "map/routing/same_routes.h"

#include <gtest/gtest.h>

#include "map/routing/network_search.h"
#include "map/routing/road_network.h"
#include "map/routing/route_search.h"
#include "map/trv_map.h"

namespace tarvo::map::routing::testing {

std::size_t expect_same_routes(TrvMap& map,
                               const std::vector<std::pair<MapPoint, MapPoint>>& pairs) {
    RoadNetwork network;
    EXPECT_EQ(network.build(map), RouteStatus::found);
    NetworkSearch kept(network);
    std::size_t found = 0;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t n = 0; n < pairs.size(); ++n) {
            // With three pairs the first round visits 0, 1, 2 and the second 2, 1, 0.
            const auto& [from, to] = pairs[round == 0 ? n : pairs.size() - 1 - n];
            std::vector<MapPoint> fresh_route;
            RouteSearch fresh(map);
            RouteStatus fresh_status = fresh.build(from, to);
            // Each step runs only if the one before succeeded, so fresh_status ends as the first
            // failure.
            if (fresh_status == RouteStatus::found) {
                fresh_status = fresh.search();
            }
            if (fresh_status == RouteStatus::found) {
                fresh_status = fresh.trace(fresh_route);
            }
            std::vector<MapPoint> kept_route;
            const RouteStatus kept_status = kept.find(map, from, to, kept_route);
            EXPECT_EQ(kept_status, fresh_status) << "pair " << n;
            if (kept_status != RouteStatus::found || fresh_status != RouteStatus::found) {
                EXPECT_TRUE(kept_route.empty());
                continue;
            }
            // Counted in the first round only, or each pair would count twice.
            found += round == 0 ? 1 : 0;
            EXPECT_EQ(kept.cost(), fresh.cost()) << "pair " << n;
            EXPECT_EQ(kept_route, fresh_route) << "pair " << n;
            std::vector<MapPoint> map_route;
            EXPECT_TRUE(map.find_route(from, to, map_route));
            EXPECT_EQ(map_route, fresh_route) << "pair " << n;
        }
    }
    return found;
}

}  // namespace tarvo::map::routing::testing
