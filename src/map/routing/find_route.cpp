/*
 * Finds a route between two points, building the road network when none is kept and reusing it
 * afterwards. The search runs only once a network is there.
 */
#include "map/routing/find_route.h"

#include <new>

#include "map/routing/out_of_memory.h"
#include "map/trv_map.h"

namespace tarvo::map::routing {

bool find_route(TrvMap& map, std::unique_ptr<KeptNetwork>& kept, MapPoint from, MapPoint to,
                std::vector<MapPoint>& route) {
    if (!map.has_road_network()) {
        return false;
    }
    RouteStatus status = RouteStatus::found;
    if (!kept) {
        // Running out of memory can show up as an exception or as build's status; both end alike.
        try {
            kept = std::make_unique<KeptNetwork>();
            status = kept->network.build(map);
        } catch (const std::bad_alloc&) {
            status = RouteStatus::out_of_memory;
        }
    }
    if (status == RouteStatus::found) {
        status = kept->search.find(map, from, to, route);
    }
    if (status == RouteStatus::out_of_memory) {
        // The network is gone before the message is shown; the next route
        // tries again.
        kept.reset();
        show_out_of_memory();
    } else if (status == RouteStatus::no_network) {
        kept.reset();
    }
    // Any other failure leaves the network kept for the next request.
    return status == RouteStatus::found;
}

}  // namespace tarvo::map::routing
