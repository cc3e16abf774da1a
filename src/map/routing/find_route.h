#pragma once

// Road routing of the own map format: the shortest drivable way between two
// positions over the map's road network, honouring one-way roads and turn
// restrictions.

#include <vector>

#include "map/map_geometry.h"

namespace tarvo::map {
class TrvMap;
}

namespace tarvo::map::routing {

// Appends the route to `route` in travel order: the road point nearest to
// `from`, every road vertex passed, the road point nearest to `to`. False,
// with `route` untouched, when the map has no road network, no road near
// either position, or no way between them. Running out of memory shows the
// system's out-of-memory message.
bool find_route(TrvMap& map, MapPoint from, MapPoint to, std::vector<MapPoint>& route);

}  // namespace tarvo::map::routing
