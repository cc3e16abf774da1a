#pragma once

// The step both searches take to turn a found path into points: a route is
// traced from the goal back to the start, one edge at a time, and each
// edge's vertices are read again from its road object.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/map_geometry.h"
#include "map/map_level.h"
#include "map/map_object.h"

namespace tarvo::map {
class TrvMap;
}

namespace tarvo::map::routing {

// Where an edge lies: its road object and the vertices it runs between.
struct EdgeRoad {
    std::uint32_t subdivision = 0;  // index into the search's subdivision list
    std::uint32_t road = 0;         // file offset of the road object
    std::size_t start_vertex = 0;
    std::size_t end_vertex = 0;
};

template <class Edge>
EdgeRoad edge_road(const Edge& edge) {
    return {edge.subdivision, edge.road, edge.start_vertex, edge.end_vertex};
}

// Appends the edge's vertices in reverse travel order, from its end vertex
// to the one after its start, and the start vertex too when the edge is the
// route's first. `road` is scratch kept between calls. False when the road
// cannot be read or lacks those vertices.
bool append_edge_backwards(TrvMap& map, const MapLevel& level, const Subdivision& subdivision,
                           const EdgeRoad& edge, bool first, MapObject& road,
                           std::vector<MapPoint>& backwards);

}  // namespace tarvo::map::routing
