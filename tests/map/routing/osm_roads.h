#pragma once

// The road graph of an OpenStreetMap extract read straight with libosmium,
// without the map compiler: the reference the routes of a compiled map are
// checked against. Roads are the highway classes a car may use; one-way
// roads are stored in their direction of travel.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvo::map::routing::testing {

struct OsmPosition {
    double x = 0;  // map units (360/2^31 degree), not rounded
    double y = 0;
};

struct OsmWay {
    std::int64_t id = 0;
    std::vector<std::int64_t> nodes;
    bool one_way = false;
};

struct OsmRestriction {
    std::int64_t from_way = 0;
    std::int64_t via_node = 0;
    std::int64_t to_way = 0;
    bool only = false;  // only_*: every other way out is forbidden
};

struct OsmRoads {
    std::unordered_map<std::int64_t, OsmPosition> positions;
    std::vector<OsmWay> ways;
    std::unordered_map<std::int64_t, std::size_t> way_index;  // by way id
    // Turns at a node where both ways end (the only ones a network of
    // node-to-node edges can express).
    std::vector<OsmRestriction> restrictions;
    // Where roads meet, and the ends of every road.
    std::unordered_map<std::int64_t, bool> junction;

    bool is_junction(std::int64_t node) const {
        const auto it = junction.find(node);
        return it != junction.end() && it->second;
    }
};

OsmRoads read_osm_roads(const std::string& path);

}  // namespace tarvo::map::routing::testing
