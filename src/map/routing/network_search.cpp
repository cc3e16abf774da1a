#include "map/routing/network_search.h"

#include <new>

#include "map/map_object.h"
#include "map/object_walk.h"
#include "map/routing/route_trace.h"
#include "map/trv_map.h"

namespace tarvo::map::routing {

namespace {

// A distance below this means the position lies on the road node itself.
constexpr double k_on_node = 1e-5;

}  // namespace

NetworkSearch::NetworkSearch(const RoadNetwork& network, std::size_t memory_limit)
    : network_(network), budget_(memory_limit) {}

bool NetworkSearch::prepare() {
    if (stamp_.size() != 0) {
        return true;
    }
    road_edges_ = static_cast<std::int32_t>(network_.edge_count());
    const std::size_t count = network_.edge_count() + k_end_edges + 2;
    return stamp_.assign(count, 0) && distance_.assign(count, -1.0f) &&
           predecessor_.assign(count, k_none) && heap_position_.assign(count, k_none);
}

RouteStatus NetworkSearch::find(TrvMap& map, MapPoint from, MapPoint to,
                                std::vector<MapPoint>& route) {
    if (network_.node_count() == 0) {
        return RouteStatus::no_network;
    }
    if (!prepare()) {
        return RouteStatus::out_of_memory;
    }
    start_ = NearestRoadTracker(from, true, network_.metric().cosine());
    goal_ = NearestRoadTracker(to, false, network_.metric().cosine());
    RouteStatus attached = attach(map, from, start_);
    if (attached == RouteStatus::found) {
        attached = attach(map, to, goal_);
    }
    if (attached != RouteStatus::found) {
        return attached;
    }
    attach_start();
    attach_goal();
    if (!bind_start_restrictions()) {
        return RouteStatus::out_of_memory;
    }
    const RouteStatus searched = search();
    return searched == RouteStatus::found ? trace(map, route) : searched;
}

// The nearest segment, and the road nodes on either side of it as the walk
// along its road meets them: the last one before the segment and the first
// one at or after its end, with the distances along the road to them.
RouteStatus NetworkSearch::attach(TrvMap& map, MapPoint query, NearestRoadTracker& tracker) {
    const NearestSegment nearest = network_.nearest(query);
    if (nearest.segment == k_none) {
        return RouteStatus::no_road;
    }
    const RoadSegment& s = network_.segment(nearest.segment);
    const AttachRoad& r = network_.attach_road(s.road);
    const auto& finest = network_.finest();
    MapObject road;
    if (!finest || r.subdivision >= network_.subdivision_count() ||
        !ObjectWalk::decode_at(map, *finest, network_.subdivision(r.subdivision),
                               ObjectKind::polyline, r.offset, road) ||
        !road.road || s.end_vertex >= road.vertices.size() ||
        road.nodes.size() < road.vertices.size()) {
        return RouteStatus::damaged;
    }
    const std::uint32_t nodes = network_.node_count();
    const RoadMetric& metric = network_.metric();
    try {
        along_.resize(road.vertices.size());
    } catch (const std::bad_alloc&) {
        return RouteStatus::out_of_memory;
    }
    measure_along(metric, road.vertices, along_);
    const std::size_t a = s.end_vertex;
    RoadSide previous;
    for (std::size_t i = 0; i < a; ++i) {
        if (road.nodes[i] < nodes) {
            previous = RoadSide{true, road.nodes[i], static_cast<std::uint16_t>(i), 0};
        }
    }
    if (!previous.known) {
        return RouteStatus::damaged;
    }
    previous.distance = static_cast<double>(along_[a - 1] - along_[previous.vertex]);
    RoadSide next;
    for (std::size_t i = a; i < road.vertices.size() && !next.known; ++i) {
        if (road.nodes[i] < nodes) {
            next = RoadSide{true, road.nodes[i], static_cast<std::uint16_t>(i),
                            static_cast<double>(along_[i] - along_[a])};
        }
    }
    const bool one_way = (road.road_attributes & k_road_one_way) != 0;
    tracker.take(nearest.distance, r.subdivision, r.offset, s.end_vertex, s.a, s.b, one_way,
                 previous, next);
    return tracker.finish(metric) ? RouteStatus::found : RouteStatus::no_road;
}

// The start may leave towards the next node and, on a two-way road, towards
// the previous one. A start on the previous node itself is that node: the
// edge to it is empty, so that every road of the junction is open.
void NetworkSearch::attach_start() {
    const RoadSide& previous = start_.previous();
    const RoadSide& next = start_.next();
    const auto a = start_.segment_end();
    const auto before = static_cast<std::uint16_t>(a - 1);
    const std::int64_t start = network_.node_count();
    const auto edge = [&](std::uint32_t target, std::uint32_t number, double length,
                          std::uint16_t from_vertex, std::uint16_t to_vertex) {
        return EndEdge{start,
                       target,
                       number,
                       static_cast<float>(length),
                       start_.subdivision(),
                       start_.road(),
                       from_vertex,
                       to_vertex,
                       k_none};
    };
    ends_[0] = previous.distance < k_on_node
                   ? edge(previous.node, previous.node, previous.distance, before, previous.vertex)
                   : edge(next.node, previous.node, next.distance, a, next.vertex);
    end_used_[0] = true;
    end_used_[1] = !start_.one_way();
    ends_[1] = edge(previous.node, next.node, previous.distance, before, previous.vertex);
}

// The goal is reached from the previous node and, on a two-way road, from
// the next one. A goal on the next node itself is reached from that node by
// an empty edge.
void NetworkSearch::attach_goal() {
    const RoadSide& previous = goal_.previous();
    const RoadSide& next = goal_.next();
    const auto a = goal_.segment_end();
    const auto before = static_cast<std::uint16_t>(a - 1);
    const std::int64_t goal = std::int64_t{network_.node_count()} + 1;
    const auto edge = [&](std::uint32_t source, std::uint32_t number, double length,
                          std::uint16_t from_vertex, std::uint16_t to_vertex) {
        return EndEdge{source,
                       goal,
                       number,
                       static_cast<float>(length),
                       goal_.subdivision(),
                       goal_.road(),
                       from_vertex,
                       to_vertex,
                       k_none};
    };
    ends_[2] = next.distance < k_on_node
                   ? edge(next.node, next.node, next.distance, next.vertex, a)
                   : edge(previous.node, next.node, previous.distance, previous.vertex, before);
    end_used_[2] = true;
    end_used_[3] = !goal_.one_way();
    ends_[3] = edge(next.node, previous.node, next.distance, next.vertex, a);
}

// A start on the first road of a restriction stands between its from node
// and its via node, on whichever side the road was digitised: the edge of
// the start that heads for the via node is bound.
bool NetworkSearch::bind_start_restrictions() {
    try {
        start_bans_.clear();
        ends_[0].first_ban = k_none;
        ends_[1].first_ban = k_none;
        const auto bind = [&](std::uint32_t from_node) {
            for (const TurnRestriction& r : network_.restrictions_from(from_node)) {
                for (int i = 0; i < 2; ++i) {
                    EndEdge& edge = ends_[i];
                    if (!end_used_[i] || edge.road != r.from_road || edge.target != r.via_node) {
                        continue;
                    }
                    start_bans_.push_back(TurnBan{r.to_road, r.to_node, edge.first_ban});
                    edge.first_ban = static_cast<std::int32_t>(start_bans_.size() - 1);
                }
            }
        };
        bind(start_.previous().node);
        if (start_.next().known && start_.next().node != start_.previous().node) {
            bind(start_.next().node);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool NetworkSearch::banned(std::int32_t from, std::uint32_t road,
                           std::uint32_t target_number) const {
    if (is_end_edge(from)) {
        for (std::int32_t b = end_edge(from).first_ban; b != k_none; b = start_bans_[b].next) {
            if (start_bans_[b].to_road == road && start_bans_[b].to_node == target_number) {
                return true;
            }
        }
        return false;
    }
    for (std::int32_t b = network_.edge(from).first_ban; b != k_none; b = network_.ban(b).next) {
        if (network_.ban(b).to_road == road && network_.ban(b).to_node == target_number) {
            return true;
        }
    }
    return false;
}

void NetworkSearch::reach(std::int32_t e, float distance, std::int32_t predecessor) {
    stamp_[e] = generation_;
    distance_[e] = distance;
    predecessor_[e] = predecessor;
    heap_position_[e] = k_none;
}

bool NetworkSearch::relax(std::int32_t from, std::int32_t to, float candidate) {
    const bool first_time = !reached(to);
    if (!first_time && !(distance_[to] > candidate)) {
        return true;
    }
    if (first_time) {
        reach(to, candidate, from);
        return heap_.push(to);
    }
    distance_[to] = candidate;
    predecessor_[to] = from;
    if (heap_position_[to] != k_none) {
        heap_.move_up(to);
    }
    return true;
}

// Dijkstra over the edges: a transition from an edge to the next costs the
// mean of their lengths, so that the first and the last edge count half.
RouteStatus NetworkSearch::search() {
    if (++generation_ == 0) {
        // Stamps of four billion routes ago could pass for this one's.
        for (std::size_t i = 0; i < stamp_.size(); ++i) {
            stamp_[i] = 0;
        }
        generation_ = 1;
    }
    heap_.clear();
    reach(search_start(), 0.0f, k_none);
    if (!heap_.push(search_start())) {
        return RouteStatus::out_of_memory;
    }
    const std::int64_t goal = std::int64_t{network_.node_count()} + 1;
    while (!heap_.empty()) {
        const std::int32_t e = heap_.pop();
        if (e == search_goal()) {
            return RouteStatus::found;
        }
        const float d = distance_[e];
        bool grown = true;
        if (e == search_start()) {
            for (int i = 0; i < 2; ++i) {
                grown = grown && (!end_used_[i] || relax(e, start_edge(i), d));
            }
        } else if (is_end_edge(e) && end_edge(e).target == goal) {
            grown = relax(e, search_goal(), d);
        } else {
            const bool end = is_end_edge(e);
            const float length = end ? end_edge(e).length : network_.edge(e).length;
            const auto node =
                static_cast<std::uint32_t>(end ? end_edge(e).target : network_.edge(e).target);
            // The goal's edges were added last, so a graph built for one
            // call lists them first at their node.
            for (int i = 1; i >= 0 && grown; --i) {
                const EndEdge& g = ends_[2 + i];
                if (end_used_[2 + i] && g.source == node && !banned(e, g.road, g.target_number)) {
                    grown = relax(e, goal_edge(i), d + (length + g.length) / 2.0f);
                }
            }
            for (std::int32_t f = network_.first_edge(node); f < network_.end_edge(node) && grown;
                 ++f) {
                const NetworkEdge& next = network_.edge(f);
                if (!banned(e, next.road, next.target)) {
                    grown = relax(e, f, d + (length + next.length) / 2.0f);
                }
            }
        }
        if (!grown) {
            return RouteStatus::out_of_memory;
        }
    }
    return RouteStatus::unreachable;
}

RouteStatus NetworkSearch::trace(TrvMap& map, std::vector<MapPoint>& route) const {
    const auto& finest = network_.finest();
    if (!finest) {
        return RouteStatus::damaged;
    }
    try {
        std::vector<MapPoint> backwards;
        backwards.push_back(goal_.nearest());
        MapObject road;
        for (std::int32_t e = predecessor_[search_goal()]; e != search_start();
             e = predecessor_[e]) {
            if (e == k_none) {
                return RouteStatus::damaged;
            }
            const EdgeRoad edge =
                is_end_edge(e) ? edge_road(end_edge(e)) : edge_road(network_.edge(e));
            if (edge.subdivision >= network_.subdivision_count() ||
                !append_edge_backwards(map, *finest, network_.subdivision(edge.subdivision), edge,
                                       predecessor_[e] == search_start(), road, backwards)) {
                return RouteStatus::damaged;
            }
        }
        backwards.push_back(start_.nearest());
        route.insert(route.end(), backwards.rbegin(), backwards.rend());
    } catch (const std::bad_alloc&) {
        return RouteStatus::out_of_memory;
    }
    return RouteStatus::found;
}

}  // namespace tarvo::map::routing
