/*
 * Picks the road nodes out of the road features and rewrites turn restrictions as records between
 * them. The numbering counts node uses in one hash table, then reuses that table to hold the
 * numbers, and hands back one list per feature, parallel to its vertices. The translation reads
 * these lists by feature and vertex index, so it needs the network numbered from the same,
 * unchanged data. There SIZE_MAX stands for no feature or vertex, and k_not_a_node for a vertex
 * that is no road node.
 */
#include "trvc/road_network.h"

#include <algorithm>
#include <map>

namespace tarvo::trvc {

namespace {

// Node id to a count, then to a road node number: open addressing over one
// flat array, as the finest level's roads hold millions of vertices and a
// node-based map would allocate for each of them.
class NodeTable {
  public:
    // The size is a power of two, so that `& mask_` wraps an index, and at least twice `entries`,
    // so that a free slot ends each probe. 100 entries give 256 slots. The table does not grow
    // later.
    explicit NodeTable(std::size_t entries) {
        std::size_t size = 16;
        while (size < entries * 2) {
            size *= 2;
        }
        mask_ = size - 1;
        slots_.resize(size);
    }

    // An id not seen before is added with the value 0, so a count can start with `+=`.
    std::uint32_t& operator[](std::int64_t id) {
        for (std::size_t i = slot_of(id);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.used) {
                s = {id, 0, true};
                return s.value;
            }
            if (s.id == id) {
                return s.value;
            }
        }
    }

    // Unlike operator[], this leaves the table as it is when the id is unknown.
    std::uint32_t find(std::int64_t id) const {
        for (std::size_t i = slot_of(id);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.used) {
                return k_not_a_node;
            }
            if (s.id == id) {
                return s.value;
            }
        }
    }

    template <class Fn>
    void for_each(Fn&& fn) {
        for (Slot& s : slots_) {
            if (s.used) {
                fn(s.id, s.value);
            }
        }
    }

  private:
    struct Slot {
        std::int64_t id = 0;
        std::uint32_t value = 0;
        // Free slots need a flag of their own: any id may be a key, zero and the negative ids of
        // inserted vertices included.
        bool used = false;
    };

    std::size_t slot_of(std::int64_t id) const {
        // The unsigned cast lets negative ids wrap in the product. Its upper half mixes in more
        // bits of the id than the lowest bits do, which spreads neighbouring ids.
        const std::uint64_t h = static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(h >> 32) & mask_;
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

}  // namespace

RoadNetwork number_road_nodes(const SourceData& data) {
    // A node is a road node where roads meet (used twice or more, also by a
    // loop of one way) and at the ends of every road.
    std::size_t vertices = 0;
    for (const Feature& f : data.features) {
        vertices += f.road ? f.nodes.size() : 0;
    }
    // Shared nodes are counted repeatedly here, so this is an upper bound on the distinct ids.
    NodeTable uses(vertices);
    for (const Feature& f : data.features) {
        if (!f.road) {
            continue;
        }
        for (std::size_t i = 0; i < f.nodes.size(); ++i) {
            const bool end = i == 0 || i + 1 == f.nodes.size();
            // An end reaches the threshold of 2 alone, an inner vertex needs a second use. Roads
            // 1-2-3 and 4-2-5 give node 2 a count of 1 + 1 and the other four nodes 2 each.
            uses[f.nodes[i]] += end ? 2 : 1;
        }
    }
    // Road nodes are numbered in the order of their ids.
    std::vector<std::int64_t> ids;
    uses.for_each([&](std::int64_t id, std::uint32_t& n) {
        if (n >= 2) {
            ids.push_back(id);
        }
        // From here on the value is a node number, no longer a count. Ids that stay below the
        // threshold keep this mark, and find() returns it for them.
        n = k_not_a_node;
    });
    // The table is walked in slot order, which follows the hash and the table's size.
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        uses[ids[i]] = static_cast<std::uint32_t>(i);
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
        nodes.reserve(f.nodes.size());
        for (std::int64_t id : f.nodes) {
            nodes.push_back(uses.find(id));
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
    // A step of -1 wraps as an unsigned number: going back from vertex 0 gives SIZE_MAX, and the
    // loop does not start.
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
    // The first road feature of each way, and where each road node sits.
    std::unordered_map<std::int64_t, std::size_t> roads_of_way;
    std::vector<std::vector<NodePlace>> places(network.node_count);
    for (std::size_t k = 0; k < data.features.size(); ++k) {
        const Feature& f = data.features[k];
        if (!f.road) {
            continue;
        }
        roads_of_way.try_emplace(f.way_id, k);
        const auto& nodes = network.vertex_nodes[k];
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i] != k_not_a_node) {
                places[nodes[i]].push_back({k, i});
            }
        }
    }
    auto find_road = [&](std::int64_t way) -> std::size_t {
        const auto it = roads_of_way.find(way);
        return it == roads_of_way.end() ? SIZE_MAX : it->second;
    };
    auto end_at = [&](std::size_t feature, std::int64_t osm_node) -> std::size_t {
        const Feature& f = data.features[feature];
        // On a closed way both ends match, and vertex 0 is taken.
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
        // The via node is an end of the road, so the walk goes inward. With nodes 10, 11, 12, via
        // node 12 and 11 no road node, from_via is 2 and from_at is 0.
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
                    // The order of the vertices is the direction of travel, so a step back is no
                    // exit here.
                    if (one_way && step < 0) {
                        continue;
                    }
                    const std::size_t exit = neighbour(nodes, p.vertex, step);
                    // The vertex is compared as well as the feature, since a closed road can leave
                    // the via node from either end.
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
        // An only_* relation whose via node has no other exit gives no record and counts as
        // skipped.
        ++(out.size() > before ? count.used : count.skipped);
    }
    return out;
}

}  // namespace tarvo::trvc
