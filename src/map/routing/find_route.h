#pragma once

// Road routing of the own map format: the shortest drivable way between two
// positions over the map's road network, honouring one-way roads and turn
// restrictions. The network is read from the map on the first route and kept
// with the map, so that every later route costs only its search; a map that
// is opened again, or replaced by a new file, reads its network anew.

#include <memory>
#include <vector>

#include "map/map_geometry.h"
#include "map/routing/network_search.h"
#include "map/routing/road_network.h"

namespace tarvo::map {
class TrvMap;
}

namespace tarvo::map::routing {

// What a map keeps between routes: its network and the search over it.
struct KeptNetwork {
    RoadNetwork network;
    NetworkSearch search{network};
};

// Appends the route to `route` in travel order: the road point nearest to
// `from`, every road vertex passed, the road point nearest to `to`. False,
// with `route` untouched, when the map has no road network, no road near
// either position, or no way between them. `kept` holds the map's network:
// read when empty, used as it is otherwise. Running out of memory while
// reading it drops it and shows the system's out-of-memory message.
bool find_route(TrvMap& map, std::unique_ptr<KeptNetwork>& kept, MapPoint from, MapPoint to,
                std::vector<MapPoint>& route);

}  // namespace tarvo::map::routing
