#pragma once

// Routes over a kept network checked against a graph built for the one call.

#include <cstddef>
#include <utility>
#include <vector>

#include "map/map_geometry.h"

namespace tarvo::map {
class TrvMap;
}

namespace tarvo::map::routing::testing {

// Runs every pair over one network kept across all of them (twice, the
// second time backwards, so that each route meets the state the others
// left) and over a graph built for each call, and expects the same result,
// the same points and the same cost. Returns the number of routes found.
std::size_t expect_same_routes(TrvMap& map,
                               const std::vector<std::pair<MapPoint, MapPoint>>& pairs);

}  // namespace tarvo::map::routing::testing
