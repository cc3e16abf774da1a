#include "map/routing/find_route.h"

#include "map/routing/out_of_memory.h"
#include "map/routing/route_search.h"

namespace tarvo::map::routing {

bool find_route(TrvMap& map, MapPoint from, MapPoint to, std::vector<MapPoint>& route) {
    RouteStatus status = RouteStatus::out_of_memory;
    {
        RouteSearch search(map);
        status = search.build(from, to);
        if (status == RouteStatus::found) {
            status = search.search();
        }
        if (status == RouteStatus::found) {
            status = search.trace(route);
        }
    }
    // The graph is gone before the message is shown.
    if (status == RouteStatus::out_of_memory) {
        show_out_of_memory();
    }
    return status == RouteStatus::found;
}

}  // namespace tarvo::map::routing
