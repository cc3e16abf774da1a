/*
 * Decodes an edge's road object afresh and copies the vertices between the edge's ends, last one
 * first, so that edges handed over from goal to start join into one reversed route.
 */
#include "map/routing/route_trace.h"

#include <algorithm>

#include "map/object_walk.h"

namespace tarvo::map::routing {

bool append_edge_backwards(TrvMap& map, const MapLevel& level, const Subdivision& subdivision,
                           const EdgeRoad& edge, bool first, MapObject& road,
                           std::vector<MapPoint>& backwards) {
    if (!ObjectWalk::decode_at(map, level, subdivision, ObjectKind::polyline, edge.road, road)) {
        return false;
    }
    const std::size_t start = edge.start_vertex;
    const std::size_t end = edge.end_vertex;
    if (std::max(start, end) >= road.vertices.size()) {
        return false;
    }
    // An edge may run against the vertex order: start 5 and end 2 append 2, 3, 4 and leave 5 out
    // unless `first` is set.
    const int step = end > start ? -1 : 1;
    for (std::size_t i = end; i != start; i += step) {
        backwards.push_back(road.vertices[i]);
    }
    if (first) {
        backwards.push_back(road.vertices[start]);
    }
    return true;
}

}  // namespace tarvo::map::routing
