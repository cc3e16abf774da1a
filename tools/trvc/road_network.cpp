#include "trvc/road_network.h"

#include <algorithm>
#include <map>

namespace tarvo::trvc {

RoadNetwork number_road_nodes(const SourceData& data) {
    // A node is a road node where roads meet (used twice or more, also by a
    // loop of one way) and at the ends of every road.
    std::unordered_map<std::int64_t, std::uint32_t> uses;
    for (const Feature& f : data.features) {
        if (!f.road) {
            continue;
        }
        for (std::size_t i = 0; i < f.nodes.size(); ++i) {
            const bool end = i == 0 || i + 1 == f.nodes.size();
            uses[f.nodes[i]] += end ? 2 : 1;
        }
    }
    std::vector<std::int64_t> ids;
    for (const auto& [id, n] : uses) {
        if (n >= 2) {
            ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    std::unordered_map<std::int64_t, std::uint32_t> number;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        number[ids[i]] = static_cast<std::uint32_t>(i);
    }
    RoadNetwork network;
    network.node_count = static_cast<std::uint32_t>(ids.size());
    network.vertex_nodes.resize(data.features.size());
    for (std::size_t k = 0; k < data.features.size(); ++k) {
        const Feature& f = data.features[k];
        if (!f.road) {
            continue;
        }
        auto& nodes = network.vertex_nodes[k];
        for (std::int64_t id : f.nodes) {
            const auto it = number.find(id);
            nodes.push_back(it == number.end() ? k_not_a_node : it->second);
        }
    }
    return network;
}

namespace {

struct NodePlace {
    std::size_t feature;
    std::size_t vertex;
};

// The road nodes next to vertex `at` of a road, before and after it.
std::size_t neighbour(const std::vector<std::uint32_t>& nodes, std::size_t at, int step) {
    for (std::size_t i = at + step; i < nodes.size(); i += step) {
        if (nodes[i] != k_not_a_node) {
            return i;
        }
        if (i == 0) {
            break;
        }
    }
    return SIZE_MAX;
}

}  // namespace

std::vector<NodeRestriction> translate_restrictions(const SourceData& data,
                                                    const RoadNetwork& network,
                                                    RestrictionCount& count) {
    std::unordered_map<std::int64_t, std::vector<std::size_t>> roads_of_way;
    std::unordered_map<std::uint32_t, std::vector<NodePlace>> places;
    for (std::size_t k = 0; k < data.features.size(); ++k) {
        const Feature& f = data.features[k];
        if (!f.road) {
            continue;
        }
        roads_of_way[f.way_id].push_back(k);
        const auto& nodes = network.vertex_nodes[k];
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i] != k_not_a_node) {
                places[nodes[i]].push_back({k, i});
            }
        }
    }
    auto find_road = [&](std::int64_t way) -> std::size_t {
        const auto it = roads_of_way.find(way);
        return it == roads_of_way.end() ? SIZE_MAX : it->second.front();
    };
    auto end_at = [&](std::size_t feature, std::int64_t osm_node) -> std::size_t {
        const Feature& f = data.features[feature];
        if (f.nodes.front() == osm_node) {
            return 0;
        }
        return f.nodes.back() == osm_node ? f.nodes.size() - 1 : SIZE_MAX;
    };

    std::vector<NodeRestriction> out;
    for (const SourceRestriction& r : data.restrictions) {
        const std::size_t from = find_road(r.from_way);
        const std::size_t to = find_road(r.to_way);
        const std::size_t from_via = from == SIZE_MAX ? SIZE_MAX : end_at(from, r.via_node);
        const std::size_t to_via = to == SIZE_MAX ? SIZE_MAX : end_at(to, r.via_node);
        if (from_via == SIZE_MAX || to_via == SIZE_MAX) {
            ++count.skipped;
            continue;
        }
        const auto& from_nodes = network.vertex_nodes[from];
        const auto& to_nodes = network.vertex_nodes[to];
        const std::uint32_t via = from_nodes[from_via];
        const std::size_t from_at = neighbour(from_nodes, from_via, from_via == 0 ? 1 : -1);
        const std::size_t to_at = neighbour(to_nodes, to_via, to_via == 0 ? 1 : -1);
        if (via == k_not_a_node || from_at == SIZE_MAX || to_at == SIZE_MAX) {
            ++count.skipped;
            continue;
        }
        const NodeRestriction base{from_nodes[from_at], via, 0, from, 0, from_at, 0, from_via, 0};
        const std::size_t before = out.size();
        if (!r.only) {
            NodeRestriction n = base;
            n.to_node = to_nodes[to_at];
            n.to_feature = to;
            n.to_vertex = to_at;
            n.to_via_vertex = to_via;
            out.push_back(n);
        } else {
            // Every other way out of the via node is forbidden, the way back included.
            for (const NodePlace& p : places[via]) {
                const auto& nodes = network.vertex_nodes[p.feature];
                const bool one_way = data.features[p.feature].one_way;
                for (int step : {1, -1}) {
                    if (one_way && step < 0) {
                        continue;
                    }
                    const std::size_t exit = neighbour(nodes, p.vertex, step);
                    if (exit == SIZE_MAX || (p.feature == to && exit == to_at)) {
                        continue;
                    }
                    NodeRestriction n = base;
                    n.to_node = nodes[exit];
                    n.to_feature = p.feature;
                    n.to_vertex = exit;
                    n.to_via_vertex = p.vertex;
                    out.push_back(n);
                }
            }
        }
        ++(out.size() > before ? count.used : count.skipped);
    }
    return out;
}

}  // namespace tarvo::trvc
