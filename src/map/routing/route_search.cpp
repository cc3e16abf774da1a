/*
 * Finds one route on a graph built for that request alone. build reads the roads and tracks the
 * nearest segment to each end, then attaches start and goal, binds the turn restrictions and links
 * edges to the edges that may follow them. search runs Dijkstra's algorithm over those links, with
 * edges rather than nodes as its states, and leaves distances and predecessors in the edges. trace
 * follows the predecessors back from the goal and turns them into points. The three must be called
 * in that order, and cost and trace mean something only after search has returned found.
 */
#include "map/routing/route_search.h"

#include <limits>
#include <new>

#include "map/map_object.h"
#include "map/object_walk.h"
#include "map/routing/edge_heap.h"
#include "map/routing/route_trace.h"
#include "map/subdivision_walk.h"
#include "map/trv_map.h"
#include "map/turn_restriction.h"

namespace tarvo::map::routing {

namespace {

// Road nodes are numbered from 0, so negative numbers cannot be mistaken for one of them.
constexpr std::int64_t k_start_number = -1;
constexpr std::int64_t k_goal_number = -2;
// A distance below this means the position lies on the road node itself.
constexpr double k_on_node = 1e-5;
// Indices of the graph are 32-bit; the start and the goal take two more nodes.
constexpr std::uint32_t k_node_limit = std::numeric_limits<std::int32_t>::max() - 2;

// The graph's edges carry their own search distance and heap position.
struct RoadEdgeSlots {
    // A pointer to the graph's own array, so the heap sees a distance as soon as search changes
    // it, and the positions it writes land in the edges, where search reads them.
    GrowArray<RoadEdge>* edges;
    float distance(std::int32_t e) const { return (*edges)[e].distance; }
    std::int32_t& position(std::int32_t e) { return (*edges)[e].heap_position; }
};

}  // namespace

// The graph's five arrays draw on one budget, so memory_limit bounds them together; search takes
// its heap from the same budget.
RouteSearch::RouteSearch(TrvMap& map, std::size_t memory_limit)
    : map_(map), budget_(memory_limit), graph_(budget_) {}

RouteStatus RouteSearch::build(MapPoint from, MapPoint to) {
    node_count_ = map_.node_count();
    if (node_count_ == 0) {
        return RouteStatus::no_network;
    }
    if (node_count_ > k_node_limit ||
        !graph_.nodes.assign(std::size_t{node_count_} + 2, RoadNode{})) {
        return RouteStatus::out_of_memory;
    }
    for (std::uint32_t i = 0; i < node_count_; ++i) {
        graph_.nodes[i].number = i;
        graph_.nodes[i].second_number = i;
    }
    // The two extra nodes follow the road nodes: with 10 road nodes, the start is node 10 and the
    // goal node 11. A road node's index is therefore also its number.
    start_node_ = static_cast<std::int32_t>(node_count_);
    goal_node_ = start_node_ + 1;
    graph_.nodes[start_node_].number = k_start_number;
    graph_.nodes[start_node_].second_number = k_start_number;
    graph_.nodes[goal_node_].number = k_goal_number;
    graph_.nodes[goal_node_].second_number = k_goal_number;

    const MapRect bounds = map_.get_bounds();
    metric_ = RoadMetric::for_latitudes(bounds.south, bounds.north);
    // Set up before the walk, because walk_roads feeds both trackers while it makes the edges, and
    // the map is read only once for both purposes.
    start_ = NearestRoadTracker(from, true, metric_.cosine());
    goal_ = NearestRoadTracker(to, false, metric_.cosine());

    if (map_.level_count() > 0) {
        finest_ = map_.level(map_.level_count() - 1);
    }
    if (finest_ && !walk_roads(*finest_)) {
        return RouteStatus::out_of_memory;
    }
    // Only after the whole level has been read can the trackers settle on a segment. If either end
    // has none, there is nothing to attach.
    if (!start_.finish(metric_) || !goal_.finish(metric_)) {
        return RouteStatus::no_road;
    }
    // The order counts. Restrictions are also bound to the start's edges, so these must exist by
    // then, and transitions leave out restricted turns, so they come last.
    if (!attach_start() || !attach_goal() || !read_restrictions() || !build_transitions()) {
        return RouteStatus::out_of_memory;
    }
    return RouteStatus::found;
}

bool RouteSearch::walk_roads(const MapLevel& level) {
    SubdivisionWalk subdivisions(map_, level);
    while (const auto subdivision = subdivisions.next()) {
        const auto sub_index = static_cast<std::uint32_t>(graph_.subdivisions.size());
        if (!graph_.subdivisions.push_back(*subdivision)) {
            return false;
        }
        ObjectWalk walk(map_, level, *subdivision, ObjectKind::polyline, LabelSymbols::skipped);
        // Damage or a broken label reference ends this subdivision only: the
        // roads read so far still route.
        while (walk.next() == WalkStep::object) {
            const MapObject& road = walk.object();
            // Called ahead of the road test, so it also happens at objects that are not roads, and
            // before the new road reports its first node.
            start_.stop_waiting();
            goal_.stop_waiting();
            if (!road.road) {
                continue;
            }
            const bool one_way = (road.road_attributes & k_road_one_way) != 0;
            if (!along_.assign(road.vertices.size(), 0)) {
                return false;
            }
            const std::span<std::uint64_t> along(&along_[0], along_.size());
            measure_along(metric_, road.vertices, along);
            RoadSide last;
            for (std::size_t i = 0; i < road.vertices.size(); ++i) {
                const std::uint32_t node = road.nodes[i];
                // A node is reported before the segment that begins at the same vertex is offered.
                // The segment from vertex 3 to 4 is offered in round 3, so a node at vertex 4
                // reaches the trackers in the following round, as the next node after that
                // segment.
                if (node < node_count_) {
                    start_.node_met(node, i, along);
                    goal_.node_met(node, i, along);
                    if (last.known) {
                        // The length between neighbouring nodes, with the shape points between
                        // them included. It serves both directions; a one-way road gets only the
                        // edge in vertex order.
                        const auto length = static_cast<float>(along[i] - along[last.vertex]);
                        if (!add_road_edge(last.node, node, length, sub_index, road.offset,
                                           last.vertex, i) ||
                            (!one_way && !add_road_edge(node, last.node, length, sub_index,
                                                        road.offset, i, last.vertex))) {
                            return false;
                        }
                    }
                    last = RoadSide{true, node, static_cast<std::uint16_t>(i), 0};
                }
                // The last vertex begins no segment, and segments before the road's first node are
                // not offered, because they have no node behind them. By now last may be the node
                // at vertex i itself.
                if (i + 1 < road.vertices.size() && last.known) {
                    const MapPoint a = road.vertices[i];
                    const MapPoint b = road.vertices[i + 1];
                    if (start_.may_take(a, b)) {
                        start_.offer(metric_, road.vertices, along, i + 1, sub_index, road.offset,
                                     one_way, last);
                    }
                    if (goal_.may_take(a, b)) {
                        goal_.offer(metric_, road.vertices, along, i + 1, sub_index, road.offset,
                                    one_way, last);
                    }
                }
            }
        }
    }
    return true;
}

bool RouteSearch::add_road_edge(std::uint32_t from, std::uint32_t to, float length,
                                std::uint32_t subdivision, std::uint32_t road,
                                std::size_t start_vertex, std::size_t end_vertex) {
    RoadEdge edge;
    edge.source_number = from;
    edge.target_number = to;
    edge.target = static_cast<std::int32_t>(to);
    edge.length = length;
    edge.subdivision = subdivision;
    edge.road = road;
    edge.start_vertex = static_cast<std::uint16_t>(start_vertex);
    edge.end_vertex = static_cast<std::uint16_t>(end_vertex);
    // This reference points into the node array, so it stays good when the push below moves the
    // edges. The new edge takes the old head as its next, which lists a node's edges newest first.
    RoadNode& source = graph_.nodes[from];
    edge.next_edge = source.first_edge;
    // Keeps the new edge's index within 32 bits. The node's list is changed only after the push
    // has succeeded.
    if (graph_.edges.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
        !graph_.edges.push_back(edge)) {
        return false;
    }
    source.first_edge = static_cast<std::int32_t>(graph_.edges.size() - 1);
    return true;
}

// Like add_road_edge, but for an edge with the start or the goal at one end. target_number is
// passed separately because it can differ from the number of the target node: restricted compares
// it with a restriction's to node.
bool RouteSearch::add_edge(std::int32_t source, std::int32_t target, std::int64_t target_number,
                           float length, const NearestRoadTracker& tracker,
                           std::size_t start_vertex, std::size_t end_vertex) {
    RoadEdge edge;
    edge.source_number = graph_.nodes[source].number;
    edge.target_number = target_number;
    edge.target = target;
    edge.length = length;
    edge.subdivision = tracker.subdivision();
    edge.road = tracker.road();
    edge.start_vertex = static_cast<std::uint16_t>(start_vertex);
    edge.end_vertex = static_cast<std::uint16_t>(end_vertex);
    edge.next_edge = graph_.nodes[source].first_edge;
    if (!graph_.edges.push_back(edge)) {
        return false;
    }
    graph_.nodes[source].first_edge = static_cast<std::int32_t>(graph_.edges.size() - 1);
    return true;
}

// The start may leave towards the next node and, on a two-way road, towards
// the previous one. A start on the previous node itself is that node: the
// edge to it is empty, so that every road of the junction is open.
bool RouteSearch::attach_start() {
    const RoadSide& previous = start_.previous();
    const RoadSide& next = start_.next();
    // The vertex just after the start. With nodes at vertices 2 and 6 and the start between 4 and
    // 5, this is 5: the edge to the next node runs from vertex 5 to 6 and the edge to the previous
    // one from 4 back to 2.
    const std::size_t a = start_.segment_end();
    // read_restrictions compares this with a restriction's from node to tell whether the start may
    // stand on its first road.
    graph_.nodes[start_node_].second_number = previous.node;
    const auto previous_node = static_cast<std::int32_t>(previous.node);
    const auto next_node = static_cast<std::int32_t>(next.node);
    const bool on_previous = previous.distance < k_on_node;
    const bool added =
        on_previous
            ? add_edge(start_node_, previous_node, previous.node,
                       static_cast<float>(previous.distance), start_, a - 1, previous.vertex)
            : add_edge(start_node_, next_node, previous.node, static_cast<float>(next.distance),
                       start_, a, next.vertex);
    if (!added) {
        return false;
    }
    // A one-way road ends here with success and no second edge.
    return start_.one_way() ||
           add_edge(start_node_, previous_node, next.node, static_cast<float>(previous.distance),
                    start_, a - 1, previous.vertex);
}

// The goal is reached from the previous node and, on a two-way road, from
// the next one. A goal on the next node itself is reached from that node by
// an empty edge.
bool RouteSearch::attach_goal() {
    const RoadSide& previous = goal_.previous();
    const RoadSide& next = goal_.next();
    const std::size_t a = goal_.segment_end();
    // Lets an edge into the goal match a restriction whose via node lies just beyond the goal, as
    // the full edge to that node would.
    graph_.nodes[goal_node_].second_number = next.node;
    const auto previous_node = static_cast<std::int32_t>(previous.node);
    const auto next_node = static_cast<std::int32_t>(next.node);
    const bool on_next = next.distance < k_on_node;
    // The edge stands in for the road edge that would have gone on past the goal, so it carries
    // the number of the node ahead. With the goal between nodes 7 and 9, the edge from 7 has
    // target number 9, and a ban on turning into this road towards 9 applies to it as well.
    const bool added =
        on_next ? add_edge(next_node, goal_node_, next.node, static_cast<float>(next.distance),
                           goal_, next.vertex, a)
                : add_edge(previous_node, goal_node_, next.node,
                           static_cast<float>(previous.distance), goal_, previous.vertex, a - 1);
    if (!added) {
        return false;
    }
    // Coming from the other side, the node ahead is the previous one, and the vertices run from
    // the next node back to the one just after the goal.
    return goal_.one_way() || add_edge(next_node, goal_node_, previous.node,
                                       static_cast<float>(next.distance), goal_, next.vertex, a);
}

bool RouteSearch::read_restrictions() {
    TurnRestrictions restrictions;
    try {
        // Records up to any damage in the list still hold.
        restrictions = read_turn_restrictions(map_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const TurnRestriction& r : restrictions.records) {
        // The from node's number is its index in the graph, so its edges are found directly.
        if (!restrict_edges_of(static_cast<std::int32_t>(r.from_node), r)) {
            return false;
        }
        // A start on the restriction's first road stands between its from
        // node and its via node, on whichever side the road was digitised:
        // the edge of the start that heads for the via node is bound.
        const bool start_on_from_road = r.from_node == graph_.nodes[start_node_].second_number ||
                                        (start_.next().known && r.from_node == start_.next().node);
        // This only picks out candidates by node. restrict_edges_of still checks the road and the
        // via node: for a restriction from 3 via 8 and a start between them, the start's edge to 8
        // is bound and its edge to 3 is not.
        if (start_on_from_road && !restrict_edges_of(start_node_, r)) {
            return false;
        }
    }
    return true;
}

// Attaches the restriction to those edges of the node that run along its first road to its via
// node. The via node is compared with second_number, so that the goal can stand for the node ahead
// of it.
bool RouteSearch::restrict_edges_of(std::int32_t node, const TurnRestriction& restriction) {
    for (std::int32_t e = graph_.nodes[node].first_edge; e != k_none;
         e = graph_.edges[e].next_edge) {
        RoadEdge& edge = graph_.edges[e];
        if (edge.road != restriction.from_road ||
            graph_.nodes[edge.target].second_number != restriction.via_node) {
            continue;
        }
        // Each matching edge gets its own copy of the record, because the next link belongs to one
        // edge's list.
        if (!graph_.restrictions.push_back(EdgeRestriction{restriction, edge.first_restriction})) {
            return false;
        }
        edge.first_restriction = static_cast<std::int32_t>(graph_.restrictions.size() - 1);
    }
    return true;
}

// Tells whether the file forbids going from one edge to the other. It compares target_number, not
// the node index, which is what makes a ban hold for an edge that stops at the goal.
bool RouteSearch::restricted(const RoadEdge& from, const RoadEdge& to) const {
    for (std::int32_t r = from.first_restriction; r != k_none; r = graph_.restrictions[r].next) {
        const TurnRestriction& restriction = graph_.restrictions[r].record;
        if (restriction.to_road == to.road && restriction.to_node == to.target_number) {
            return true;
        }
    }
    return false;
}

// Appends to the end of the edge's list, unlike the edge lists, which grow at the head. last is
// the caller's tail for that one list: k_none means it is still empty and the edge itself must
// point to the new transition.
bool RouteSearch::add_transition(std::int32_t from, std::int32_t to, float cost,
                                 std::int32_t& last) {
    if (!graph_.transitions.push_back(Transition{to, k_none, cost})) {
        return false;
    }
    const auto index = static_cast<std::int32_t>(graph_.transitions.size() - 1);
    if (last == k_none) {
        graph_.edges[from].first_transition = index;
    } else {
        graph_.transitions[last].next = index;
    }
    last = index;
    return true;
}

bool RouteSearch::build_transitions() {
    // Counted before the two pushes below, so the loops cover real edges only. The added pair
    // belongs to no node and no road; they give the search a single edge to begin at and a single
    // one to end at.
    const auto road_edges = static_cast<std::int32_t>(graph_.edges.size());
    search_start_ = road_edges;
    search_goal_ = road_edges + 1;
    if (!graph_.edges.push_back(RoadEdge{}) || !graph_.edges.push_back(RoadEdge{})) {
        return false;
    }
    // The list of the search's first edge grows across the whole loop, so its tail is kept
    // outside, while each e starts with a tail of its own.
    std::int32_t last_of_start = k_none;
    for (std::int32_t e = 0; e < road_edges; ++e) {
        std::int32_t last = k_none;
        if (graph_.edges[e].source_number == k_start_number &&
            !add_transition(search_start_, e, 0.0f, last_of_start)) {
            return false;
        }
        const std::int32_t target = graph_.edges[e].target;
        // Nothing leaves the goal node, so for such an edge this is the only transition.
        if (target == goal_node_ && !add_transition(e, search_goal_, 0.0f, last)) {
            return false;
        }
        for (std::int32_t f = graph_.nodes[target].first_edge; f != k_none;
             f = graph_.edges[f].next_edge) {
            // These references stay valid in the loop because add_transition grows the transitions
            // and not the edges.
            const RoadEdge& from = graph_.edges[e];
            const RoadEdge& to = graph_.edges[f];
            if (restricted(from, to)) {
                continue;
            }
            // Half of each edge is charged per turn, so an edge in the middle of a route is
            // counted in full over its two turns. Lengths 40, 100 and 60 give 70 + 80 = 150, which
            // is the whole length less half of the first and half of the last edge.
            if (!add_transition(e, f, (from.length + to.length) / 2.0f, last)) {
                return false;
            }
        }
    }
    return true;
}

RouteStatus RouteSearch::search() {
    EdgeHeap<RoadEdgeSlots> heap(RoadEdgeSlots{&graph_.edges}, budget_);
    // The other edges still hold -1 from their creation, which marks them as not reached. A search
    // therefore needs a freshly built graph.
    graph_.edges[search_start_].distance = 0.0f;
    if (!heap.push(search_start_)) {
        return RouteStatus::out_of_memory;
    }
    while (!heap.empty()) {
        const std::int32_t e = heap.pop();
        // Tested when the edge is taken out, not when it is first reached: a cheaper way to the
        // goal may turn up while it waits in the heap.
        if (e == search_goal_) {
            return RouteStatus::found;
        }
        const float distance = graph_.edges[e].distance;
        for (std::int32_t t = graph_.edges[e].first_transition; t != k_none;
             t = graph_.transitions[t].next) {
            const Transition& transition = graph_.transitions[t];
            const float candidate = distance + transition.cost;
            RoadEdge& reached = graph_.edges[transition.edge];
            // The mark for unreached is negative and would pass for a very short distance, so it
            // is told apart before distances are compared. On a tie the way found first is kept.
            const bool first_time = reached.distance < 0.0f;
            if (!first_time && !(reached.distance > candidate)) {
                continue;
            }
            // Has to be written before the heap is told, since the heap reads the distance from
            // the edge.
            reached.distance = candidate;
            reached.predecessor = e;
            reached.reached_by = t;
            if (first_time) {
                if (!heap.push(transition.edge)) {
                    return RouteStatus::out_of_memory;
                }
            } else if (reached.heap_position != k_none) {
                heap.move_up(transition.edge);
            }
        }
    }
    return RouteStatus::unreachable;
}

// Stays at -1 if the search did not reach the goal. The value is the sum of the transition costs,
// in which the first and the last edge count by half.
float RouteSearch::cost() const {
    return graph_.edges[search_goal_].distance;
}

// Collects the points from the goal back to the start and appends them to route in travel order.
// Nothing is added to route until all edges have been read, so a damaged road leaves it as it was.
RouteStatus RouteSearch::trace(std::vector<MapPoint>& route) {
    if (!finest_) {
        return RouteStatus::damaged;
    }
    try {
        std::vector<MapPoint> backwards;
        backwards.push_back(goal_.nearest());
        MapObject road;
        // Begins one step before search_goal_ and stops at search_start_, since neither has a road
        // object to read.
        for (std::int32_t e = graph_.edges[search_goal_].predecessor; e != search_start_;
             e = graph_.edges[e].predecessor) {
            // Checked before the index is used: the chain breaks off like this when the goal was
            // not reached.
            if (e == k_none) {
                return RouteStatus::damaged;
            }
            // The edge holds only a subdivision index, a road offset and vertex numbers, so the
            // points are read from the map again. The flag passed along marks the edge that leaves
            // the start.
            const RoadEdge& edge = graph_.edges[e];
            if (edge.subdivision >= graph_.subdivisions.size() ||
                !append_edge_backwards(map_, *finest_, graph_.subdivisions[edge.subdivision],
                                       edge_road(edge), edge.predecessor == search_start_, road,
                                       backwards)) {
                return RouteStatus::damaged;
            }
        }
        // Goes in last because the list runs backwards, and so becomes the first point of the
        // route.
        backwards.push_back(start_.nearest());
        route.insert(route.end(), backwards.rbegin(), backwards.rend());
    } catch (const std::bad_alloc&) {
        return RouteStatus::out_of_memory;
    }
    return RouteStatus::found;
}

}  // namespace tarvo::map::routing
