#pragma once

// How a routing call ended.

namespace tarvo::map::routing {

enum class RouteStatus {
    found,
    no_network,     // the map carries no road network
    no_road,        // no road segment near the start or the goal
    unreachable,    // the goal cannot be reached from the start
    out_of_memory,  // the graph does not fit
    damaged,        // a road object could not be decoded again
};

}  // namespace tarvo::map::routing
