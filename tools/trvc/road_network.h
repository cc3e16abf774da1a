#pragma once

// The road network of the finest level: which OpenStreetMap nodes become road
// nodes (junctions and road ends), and how turn restrictions translate into
// records between road nodes.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "trvc/source_data.h"

namespace tarvo::trvc {

inline constexpr std::uint32_t k_not_a_node = 0xFFFFFFFF;

// Vertices the compiler puts into long segments of a road take node ids far
// below those of any file, each its own: they join no other road.
inline constexpr std::int64_t k_first_inserted_vertex = INT64_MIN;
inline bool is_inserted_vertex(std::int64_t node_id) {
    return node_id < INT64_MIN / 2;
}

struct RoadNetwork {
    std::uint32_t node_count = 0;
    // Per feature (empty for features that are no roads): the road node of
    // every vertex, or k_not_a_node.
    std::vector<std::vector<std::uint32_t>> vertex_nodes;
};

RoadNetwork number_road_nodes(const SourceData& data);

// A restriction in terms of road nodes and the features that carry the two
// edges; the compiler turns the features into the road objects it wrote.
struct NodeRestriction {
    std::uint32_t from_node;
    std::uint32_t via_node;
    std::uint32_t to_node;
    std::size_t from_feature;
    std::size_t to_feature;
    // Position of the via node on each feature (vertex index), to find the
    // piece of the feature that holds the edge.
    std::size_t from_vertex;  // vertex of from_node
    std::size_t to_vertex;    // vertex of to_node
    std::size_t from_via_vertex;
    std::size_t to_via_vertex;
};

struct RestrictionCount {
    std::size_t used = 0;     // relations that gave at least one record
    std::size_t skipped = 0;  // relations whose ways or via node are not in the network
};

std::vector<NodeRestriction> translate_restrictions(const SourceData& data,
                                                    const RoadNetwork& network,
                                                    RestrictionCount& count);

}  // namespace tarvo::trvc
