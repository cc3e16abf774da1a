// Routes on maps compiled from real OpenStreetMap extracts, checked against
// the extract itself read with libosmium: every step of a route runs along a
// road in a direction that road allows, no route takes a forbidden turn, and
// no route is longer than the shortest one a plain search over the extract's
// own road graph finds, beyond what attaching the start and the goal to
// their nearest road segment explains.

#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <random>
#include <set>
#include <string>

#include "map/routing/osm_roads.h"
#include "map/routing/road_geometry.h"
#include "map/routing/road_map_builder.h"
#include "map/routing/same_routes.h"
#include "map/trv_map.h"
#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"

namespace tarvo::map::routing {
namespace {

using testing::OsmPosition;
using testing::OsmRoads;
using testing::OsmWay;

// Compiled positions are rounded to the finest level (32 map units).
constexpr double k_tolerance = 48.0;
// Start and goal pairs tried per extract; at least 40 * 6 / 10 = 24 of them must yield a route.
constexpr int k_pairs = 40;

// A spot on a road, with way as an index into OsmRoads::ways. An at of 3.25 is a quarter of the
// way from node 3 to node 4; a spot exactly on node 3 is 3.0, whether reached as the end of
// segment 2 or the start of segment 3.
struct Place {
    std::size_t way = 0;
    double at = 0;  // segment index plus the fraction along it
    double distance = 0;
};

// The reference side of the comparison. It turns the roads into directed arcs between neighbouring
// nodes, matches map points to road segments by distance, and searches the arcs for shortest ways.
// It keeps a reference to the roads, which must outlive it and stay unchanged, since arcs and
// places hold indices into them.
class OsmRouteCheck {
  public:
    OsmRouteCheck(const OsmRoads& roads, double cosine) : roads_(roads), c_(cosine) {
        for (std::size_t w = 0; w < roads_.ways.size(); ++w) {
            const OsmWay& way = roads_.ways[w];
            for (std::size_t i = 0; i < way.nodes.size(); ++i) {
                // The size is taken before the insertion and a node already known keeps its
                // number, so numbers run from 0 without gaps and can index arcs_from_.
                node_index_.try_emplace(way.nodes[i], node_index_.size());
            }
        }
        // This has to wait until all nodes are numbered and come before the first add_arc, which
        // writes into these lists.
        arcs_from_.resize(node_index_.size());
        for (std::size_t w = 0; w < roads_.ways.size(); ++w) {
            const OsmWay& way = roads_.ways[w];
            for (std::size_t i = 0; i + 1 < way.nodes.size(); ++i) {
                add_arc(w, i, i + 1);
                // Nodes of a one-way road are stored in the direction of travel, so the forward
                // arc alone is the legal one.
                if (!way.one_way) {
                    add_arc(w, i + 1, i);
                }
            }
        }
    }

    // Distance in map units with x shrunk by the cosine, because a degree of longitude covers less
    // ground than one of latitude. With a cosine of 0.5, 100 units east count as 50.
    double length(OsmPosition a, OsmPosition b) const {
        const double dx = c_ * (a.x - b.x);
        const double dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }

    OsmPosition position(std::int64_t node) const { return roads_.positions.at(node); }

    // Every road segment the point lies on.
    std::vector<Place> places(OsmPosition p) const {
        // Plain scan over every segment. A point on a node shared by several segments gives one
        // place for each of them, which the callers count on when a route changes roads there.
        std::vector<Place> found;
        for (std::size_t w = 0; w < roads_.ways.size(); ++w) {
            const OsmWay& way = roads_.ways[w];
            for (std::size_t i = 0; i + 1 < way.nodes.size(); ++i) {
                const OsmPosition a = position(way.nodes[i]);
                const OsmPosition b = position(way.nodes[i + 1]);
                const double sx = c_ * (b.x - a.x), sy = b.y - a.y;
                const double px = c_ * (p.x - a.x), py = p.y - a.y;
                const double l2 = sx * sx + sy * sy;
                // t is the foot of the perpendicular as a fraction of the segment. Clamping keeps
                // it between the ends: 30 units past the end gives t = 1 and a distance of 30,
                // still within tolerance. Two nodes at one position have no direction, so t is 0
                // instead of a division by zero.
                const double t = l2 == 0 ? 0 : std::clamp((px * sx + py * sy) / l2, 0.0, 1.0);
                const double ex = px - t * sx, ey = py - t * sy;
                if (ex * ex + ey * ey <= k_tolerance * k_tolerance) {
                    found.push_back({w, static_cast<double>(i) + t, std::sqrt(ex * ex + ey * ey)});
                }
            }
        }
        return found;
    }

    // The road segments nearest to the point: the ones a start or a goal
    // there is attached to. Compiled vertices may lie half a level unit off.
    std::vector<Place> nearest_places(OsmPosition p) const {
        std::vector<Place> all = places(p);
        // The tolerance is merely an upper bound to start from, since places() returns nothing
        // farther away. With no place found the result is empty.
        double nearest = k_tolerance;
        for (const Place& place : all) {
            nearest = std::min(nearest, place.distance);
        }
        // The slack of 10 units keeps segments that rounding alone tells apart: with the nearest
        // at 5, one at 14 stays and one at 16 goes.
        std::erase_if(all, [&](const Place& place) { return place.distance > nearest + 10.0; });
        return all;
    }

    // The ways along which one can drive from a straight to b.
    std::set<std::size_t> drivable_ways(const std::vector<Place>& a,
                                        const std::vector<Place>& b) const {
        std::set<std::size_t> ways;
        for (const Place& pa : a) {
            for (const Place& pb : b) {
                // On a one-way road the position must grow, so 1.2 to 3.0 passes and 3.0 to 1.2
                // does not. A ring works across its seam too, because its closing node is found
                // both at 0 and at the last index, and the pair starting from 0 grows.
                if (pa.way == pb.way && pa.at != pb.at &&
                    (!roads_.ways[pa.way].one_way || pb.at > pa.at)) {
                    ways.insert(pa.way);
                }
            }
        }
        return ways;
    }

    bool is_junction_at(OsmPosition p) const {
        for (const Place& place : places(p)) {
            const OsmWay& way = roads_.ways[place.way];
            // Rounding picks the nearer end of the segment: 2.4 gives node 2 and 2.6 gives node 3.
            // The largest position is the last node's index, so the result stays in range. The
            // distance test then rejects points that are merely closer to that node than to the
            // other.
            const auto i = static_cast<std::size_t>(std::lround(place.at));
            if (length(p, position(way.nodes[i])) <= k_tolerance &&
                roads_.is_junction(way.nodes[i])) {
                return true;
            }
        }
        return false;
    }

    // The shortest way from a start to a goal that lie on road segments,
    // over the extract's own graph: leaving the start towards the road
    // junctions on either side, honouring one-way roads and every turn
    // restriction, turning back only at junctions. Negative when none.
    double shortest(OsmPosition from, OsmPosition to) const;

  private:
    // One segment driven in one direction. The two vertices are neighbouring indices into the
    // way's node list, whereas head is a number from node_index_.
    struct Arc {
        std::size_t way;
        std::size_t from_vertex;
        std::size_t to_vertex;
        std::size_t head;  // node index of the arc's end
        double length;
    };
    struct Exit {  // the goal reached from a junction
        std::size_t node;
        std::size_t way;
        // Distance along the way from the junction to the goal, added once the search arrives
        // there.
        double extra;
    };

    void add_arc(std::size_t w, std::size_t i, std::size_t j) {
        const OsmWay& way = roads_.ways[w];
        const std::size_t tail = node_index_.at(way.nodes[i]);
        // The arc's index is noted before the push, while arcs_.size() still equals it.
        arcs_from_[tail].push_back(arcs_.size());
        arcs_.push_back({w, i, j, node_index_.at(way.nodes[j]),
                         length(position(way.nodes[i]), position(way.nodes[j]))});
    }

    // May a car that came along `way` into its vertex `via_vertex` leave
    // along `next_way`?
    bool turn_allowed(std::size_t way, std::size_t via_vertex, std::size_t next_way) const {
        const OsmWay& in = roads_.ways[way];
        const std::int64_t via = in.nodes[via_vertex];
        const OsmWay& out = roads_.ways[next_way];
        // Restrictions for another via node or another arriving way do not matter here. Of those
        // that match, a single objection is enough to refuse the turn.
        for (const testing::OsmRestriction& r : roads_.restrictions) {
            if (r.via_node != via || r.from_way != in.id) {
                continue;
            }
            // With to_way 7, an only-restriction refuses every way but 7, and a ban refuses just
            // 7.
            if (r.only ? r.to_way != out.id : r.to_way == out.id) {
                return false;
            }
        }
        return true;
    }

    const OsmRoads& roads_;
    double c_;
    // From OSM node id to the dense number used in arcs_from_, Arc::head and Exit::node.
    std::unordered_map<std::int64_t, std::size_t> node_index_;
    std::vector<Arc> arcs_;
    // For each node number, the indices in arcs_ of the arcs that leave it.
    std::vector<std::vector<std::size_t>> arcs_from_;
};

// Dijkstra's search over directed segments instead of nodes, because whether a turn is allowed
// depends on the way the car came by. The queue is seeded with the junctions around the start, and
// the goal is reached through exits from the junctions around it. Even a start and goal on the
// same stretch are therefore joined by way of a junction.
double OsmRouteCheck::shortest(OsmPosition from, OsmPosition to) const {
    // Search states are arcs: (distance, arc). The start arrives at a
    // junction along a pseudo arc of its own way.
    struct State {
        double distance;
        std::size_t way;
        // Together with vertex this gives the direction of travel, which is needed to recognise
        // turning back.
        std::size_t prev_vertex;  // the vertex it came from, on `way`
        std::size_t vertex;       // where it is now, on `way`
        bool operator>(const State& other) const { return distance > other.distance; }
    };
    // std::greater makes this a min-heap, so the state with the shortest distance comes out first.
    std::priority_queue<State, std::vector<State>, std::greater<>> queue;
    // Length between two vertices of one way, whichever has the smaller index; zero when they are
    // the same.
    const auto along = [&](const OsmWay& way, std::size_t i, std::size_t j) {
        double sum = 0;
        for (std::size_t k = std::min(i, j); k < std::max(i, j); ++k) {
            sum += length(position(way.nodes[k]), position(way.nodes[k + 1]));
        }
        return sum;
    };
    // Index of the first junction met from vertex i onwards, i included, walking up or down by
    // step; -1 when the walk leaves the way. The counter is signed so that stepping below 0 ends
    // the loop.
    const auto junction_after = [&](const OsmWay& way, std::size_t i, int step) -> long {
        for (long k = static_cast<long>(i); k >= 0 && k < static_cast<long>(way.nodes.size());
             k += step) {
            if (roads_.is_junction(way.nodes[k])) {
                return k;
            }
        }
        return -1;
    };
    for (const Place& p : nearest_places(from)) {
        const OsmWay& way = roads_.ways[p.way];
        // A place on the last node has no segment after it, so it moves to the end of the last
        // one: with 4 nodes, 3.0 becomes segment 2 with t = 1.
        const auto seg = std::min(static_cast<std::size_t>(p.at), way.nodes.size() - 2);
        const double t = p.at - static_cast<double>(seg);
        const double seg_length = length(position(way.nodes[seg]), position(way.nodes[seg + 1]));
        const long ahead = junction_after(way, seg + 1, 1);
        if (ahead >= 0) {
            const auto j = static_cast<std::size_t>(ahead);
            // From position 1.25 with the next junction at vertex 3, the cost is 0.75 of segment 1
            // plus the whole of segment 2, and the car arrives at vertex 3 from vertex 2.
            queue.push({(1 - t) * seg_length + along(way, seg + 1, j), p.way, j - 1, j});
        }
        const long behind = junction_after(way, seg, -1);
        // Going back runs against the node order, which a one-way road forbids. The car then comes
        // from the vertex with the higher index, hence j + 1.
        if (behind >= 0 && !way.one_way) {
            const auto j = static_cast<std::size_t>(behind);
            queue.push({t * seg_length + along(way, seg, j), p.way, j + 1, j});
        }
    }
    std::vector<Exit> exits;
    // The mirror image of the start: the goal can be entered from the junction behind it on every
    // road, but from the one ahead only where traffic runs both ways.
    for (const Place& p : nearest_places(to)) {
        const OsmWay& way = roads_.ways[p.way];
        const auto seg = std::min(static_cast<std::size_t>(p.at), way.nodes.size() - 2);
        const double t = p.at - static_cast<double>(seg);
        const double seg_length = length(position(way.nodes[seg]), position(way.nodes[seg + 1]));
        const long behind = junction_after(way, seg, -1);
        if (behind >= 0) {
            const auto j = static_cast<std::size_t>(behind);
            exits.push_back(
                {node_index_.at(way.nodes[j]), p.way, along(way, j, seg) + t * seg_length});
        }
        const long ahead = junction_after(way, seg + 1, 1);
        if (ahead >= 0 && !way.one_way) {
            const auto j = static_cast<std::size_t>(ahead);
            exits.push_back({node_index_.at(way.nodes[j]), p.way,
                             along(way, seg + 1, j) + (1 - t) * seg_length});
        }
    }
    double best = -1;
    std::set<std::tuple<std::size_t, std::size_t, std::size_t>> settled;
    while (!queue.empty()) {
        const State s = queue.top();
        queue.pop();
        // Distances leave the queue in rising order and extra is never negative, so no remaining
        // state can improve on best.
        if (best >= 0 && s.distance >= best) {
            break;
        }
        // The same directed segment can be queued several times. The first one out has the
        // shortest distance, so the others are dropped.
        if (!settled.insert({s.way, s.prev_vertex, s.vertex}).second) {
            continue;
        }
        const OsmWay& way = roads_.ways[s.way];
        const std::int64_t here = way.nodes[s.vertex];
        const std::size_t node = node_index_.at(here);
        if (roads_.is_junction(here)) {
            for (const Exit& e : exits) {
                // Leaving the junction towards the goal is a turn as well and must obey the
                // restrictions from the way just driven. The search continues after a hit, because
                // another exit may still be shorter overall.
                if (e.node == node && turn_allowed(s.way, s.vertex, e.way) &&
                    (best < 0 || s.distance + e.extra < best)) {
                    best = s.distance + e.extra;
                }
            }
        }
        for (const std::size_t a : arcs_from_[node]) {
            const Arc& arc = arcs_[a];
            // Back means returning over the segment just driven. Road ends count as junctions, so
            // a car can still leave a dead end.
            const bool back = arc.way == s.way && arc.to_vertex == s.prev_vertex;
            // The restrictions are asked even when the way stays the same, so a ban whose from and
            // to are one way also stops the turn back on it.
            if ((back && !roads_.is_junction(here)) || !turn_allowed(s.way, s.vertex, arc.way)) {
                continue;
            }
            queue.push({s.distance + arc.length, arc.way, arc.from_vertex, arc.to_vertex});
        }
    }
    return best;
}

// The name becomes the test's suffix as well as a label in messages, so it must be unique within a
// suite and use only characters GoogleTest accepts in names.
struct Extract {
    const char* name;
    const char* path;
};

class OsmRoutes : public ::testing::TestWithParam<Extract> {};

// Compiles the extract and reads it a second time through read_osm_roads, then judges each route
// found on the compiled map by the second reading alone. The steps are checked first, then the
// turns between them, then the total length.
TEST_P(OsmRoutes, RoutesFollowTheRoadsTheirRulesAndAreShortest) {
    const Extract extract = GetParam();
    trvc::SourceData data;
    std::string error;
    ASSERT_TRUE(trvc::read_osm(extract.path, data, error, {})) << error;
    const trvc::CompileResult compiled = trvc::compile_map(data, trvc::CompileOptions{}, {});
    ASSERT_TRUE(compiled.ok) << compiled.error;
    // Without restrictions in the compiled map the turn checks below would prove nothing.
    ASSERT_GT(compiled.restrictions, 0u);
    const MapFilePtr map = testing::open_bytes(compiled.bytes);
    const MapRect bounds = map->get_bounds();

    const OsmRoads roads = testing::read_osm_roads(extract.path);
    ASSERT_FALSE(roads.ways.empty());
    // A single cosine, taken from the map's latitude range, serves all lengths, so route and
    // reference are measured alike.
    const OsmRouteCheck check(roads,
                              RoadMetric::for_latitudes(bounds.south, bounds.north).cosine());

    // A fixed seed repeats the same pairs from run to run, so the route number in a failure
    // message can be found again.
    std::mt19937 random(20131109);
    const auto road_position = [&]() {
        const OsmWay& way = roads.ways[random() % roads.ways.size()];
        const std::size_t i = random() % (way.nodes.size() - 1);
        // Staying between 0.1 and 0.9 of the segment keeps the point away from its nodes, where it
        // would attach to several roads at once.
        const double t = 0.1 + 0.8 * std::uniform_real_distribution<double>()(random);
        const OsmPosition a = check.position(way.nodes[i]);
        const OsmPosition b = check.position(way.nodes[i + 1]);
        return MapPoint{static_cast<std::int32_t>(std::lround(a.x + t * (b.x - a.x))),
                        static_cast<std::int32_t>(std::lround(a.y + t * (b.y - a.y)))};
    };
    const auto osm = [](MapPoint p) { return OsmPosition{double(p.x), double(p.y)}; };

    int found = 0;
    int checked_turns = 0;
    for (int n = 0; n < k_pairs; ++n) {
        const MapPoint from = road_position();
        const MapPoint to = road_position();
        std::vector<MapPoint> route;
        // A missing route is no failure in itself, as one-way roads or the extract's edge can cut
        // places off; the share found is checked after the loop.
        if (!map->find_route(from, to, route)) {
            continue;
        }
        ++found;
        // A repeated point would make a step of no length, which drivable_ways() rejects because
        // the position along the road does not change.
        route.erase(std::unique(route.begin(), route.end()), route.end());
        const std::string which = std::string(extract.name) + " route " + std::to_string(n);
        std::vector<std::vector<Place>> places;
        for (const MapPoint& p : route) {
            // Found once per vertex, because places() scans all roads and an inner vertex belongs
            // to two steps.
            places.push_back(check.places(osm(p)));
        }
        // steps[k] holds the ways that can explain the move from vertex k to k + 1. At vertex k
        // the car thus arrives by steps[k - 1] and leaves by steps[k].
        std::vector<std::set<std::size_t>> steps;
        for (std::size_t k = 0; k + 1 < route.size(); ++k) {
            steps.push_back(check.drivable_ways(places[k], places[k + 1]));
            EXPECT_FALSE(steps.back().empty())
                << which << ": step " << k << " runs along no road in a direction it allows";
        }
        for (std::size_t k = 1; k + 1 < route.size(); ++k) {
            for (const testing::OsmRestriction& r : roads.restrictions) {
                if (check.length(osm(route[k]), check.position(r.via_node)) > k_tolerance) {
                    continue;
                }
                // at() finds both ways, because read_osm_roads keeps a restriction only when its
                // two ways are indexed.
                const std::size_t from_way = roads.way_index.at(r.from_way);
                const std::size_t to_way = roads.way_index.at(r.to_way);
                // A turn is judged only if the arriving step can be nothing but the from way. A
                // step that also fits another road does not show that the restriction applies.
                if (!steps[k - 1].contains(from_way) || steps[k - 1].size() != 1) {
                    continue;
                }
                ++checked_turns;
                if (r.only) {
                    EXPECT_TRUE(steps[k].contains(to_way))
                        << which << ": only-turn at vertex " << k;
                } else {
                    // The same caution holds for leaving: it fails only when the forbidden way is
                    // the sole explanation. If the step fits {to_way, another way}, the turn may
                    // have been legal.
                    EXPECT_FALSE(steps[k].contains(to_way) && steps[k].size() == 1)
                        << which << ": forbidden turn at vertex " << k;
                }
            }
        }
        // Lengths: the route's own polyline against the reference.
        double route_length = 0;
        for (std::size_t k = 0; k + 1 < route.size(); ++k) {
            route_length += check.length(osm(route[k]), osm(route[k + 1]));
        }
        // First vertex after the start that lies at a junction, or the last vertex if there is
        // none.
        std::size_t first = 1;
        while (first + 1 < route.size() && !check.is_junction_at(osm(route[first]))) {
            ++first;
        }
        // The same from the other end: the last junction before the goal, or vertex 0 if there is
        // none.
        std::size_t last = route.size() - 2;
        while (last > 0 && !check.is_junction_at(osm(route[last]))) {
            --last;
        }
        // Length of the route outside its first and last junction, the part that depends on how
        // the ends are attached. Without a junction in between, the two loops both cover the whole
        // route and count it twice.
        double attach = 0;
        for (std::size_t k = 0; k < first && k + 1 < route.size(); ++k) {
            attach += check.length(osm(route[k]), osm(route[k + 1]));
        }
        for (std::size_t k = last; k + 1 < route.size(); ++k) {
            attach += check.length(osm(route[k]), osm(route[k + 1]));
        }
        const double reference = check.shortest(osm(from), osm(to));
        // The reference has to connect whatever the compiled map connects; a negative length would
        // also make the comparison below meaningless.
        ASSERT_GE(reference, 0) << which << ": the reference finds no way";
        // For a reference of 100000 and 4000 attached, the limit is 100000 + 2000 + 100 + 200 =
        // 102300 units. The relative part allows for rounding that grows with length, and the
        // fixed 200 units, under 4 m, for short routes.
        EXPECT_LE(route_length, reference + attach / 2 + 1e-3 * reference + 200)
            << which << ": " << route_length << " against " << reference << " (attached " << attach
            << ")";
    }
    EXPECT_GE(found, k_pairs * 6 / 10) << extract.name;
    std::printf("%s: %d of %d routes found, %d restricted turns passed\n", extract.name, found,
                k_pairs, checked_turns);
}

class OsmKeptRoutes : public ::testing::TestWithParam<Extract> {};

// Hands 150 random pairs to expect_same_routes and requires its count to exceed half of them, so
// at least 76, which keeps the comparison from resting mostly on pairs without a route.
TEST_P(OsmKeptRoutes, KeptNetworkRoutesAsAGraphBuiltForEachCall) {
    const Extract extract = GetParam();
    trvc::SourceData data;
    std::string error;
    ASSERT_TRUE(trvc::read_osm(extract.path, data, error, {})) << error;
    const trvc::CompileResult compiled = trvc::compile_map(data, trvc::CompileOptions{}, {});
    ASSERT_TRUE(compiled.ok) << compiled.error;
    const MapFilePtr map = testing::open_bytes(compiled.bytes);
    const MapRect bounds = map->get_bounds();
    // Anywhere over the map, on roads or off them.
    std::mt19937 random(7);
    // Both bounds are inclusive. The braces evaluate from left to right, so x is drawn before y.
    const auto anywhere = [&]() {
        return MapPoint{
            std::uniform_int_distribution<std::int32_t>(bounds.west, bounds.east)(random),
            std::uniform_int_distribution<std::int32_t>(bounds.south, bounds.north)(random)};
    };
    std::vector<std::pair<MapPoint, MapPoint>> pairs;
    for (int n = 0; n < 150; ++n) {
        pairs.emplace_back(anywhere(), anywhere());
    }
    // The helper needs the concrete TrvMap. Casting to a reference throws if the opened map is
    // another type, so the test cannot carry on with a null pointer.
    const std::size_t found = testing::expect_same_routes(dynamic_cast<TrvMap&>(*map), pairs);
    EXPECT_GT(found, pairs.size() / 2) << extract.name;
}

// TARVO_TEST_DATA is joined to the path at compile time, so it must be a string literal. The last
// argument names each case after its extract instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Extracts, OsmRoutes,
    ::testing::Values(Extract{"ostankino", TARVO_TEST_DATA "/osm/moscow-ostankino-2013.osm.pbf"},
                      Extract{"monaco", TARVO_TEST_DATA "/routing/monaco-2020.osm.pbf"}),
    [](const ::testing::TestParamInfo<Extract>& info) { return std::string(info.param.name); });

// Andorra takes part here and in the roundabout test below, but not in the comparison with the
// reference search.
INSTANTIATE_TEST_SUITE_P(
    Extracts, OsmKeptRoutes,
    ::testing::Values(Extract{"ostankino", TARVO_TEST_DATA "/osm/moscow-ostankino-2013.osm.pbf"},
                      Extract{"monaco", TARVO_TEST_DATA "/routing/monaco-2020.osm.pbf"},
                      Extract{"andorra", TARVO_TEST_DATA "/osm/andorra-2020.osm.pbf"}),
    [](const ::testing::TestParamInfo<Extract>& info) { return std::string(info.param.name); });

TEST(OsmRoundabout, TheTrunkRoundaboutOfTheCg2aIsDrivenItsOwnWay) {
    // Two points a few metres apart on the ring near Pas de la Casa: against
    // the traffic they are 33 m apart, the legal way runs round the ring.
    trvc::SourceData data;
    std::string error;
    ASSERT_TRUE(trvc::read_osm(TARVO_TEST_DATA "/osm/andorra-2020.osm.pbf", data, error, {}))
        << error;
    const trvc::CompileResult compiled = trvc::compile_map(data, trvc::CompileOptions{}, {});
    ASSERT_TRUE(compiled.ok) << compiled.error;
    const MapFilePtr map = testing::open_bytes(compiled.bytes);
    // Takes latitude first, as coordinates are usually written, and swaps them, since x is the
    // longitude.
    const auto at = [](double lat, double lon) {
        return MapPoint{trvc::degrees_to_map_units(lon), trvc::degrees_to_map_units(lat)};
    };
    std::vector<MapPoint> route;
    ASSERT_TRUE(map->find_route(at(42.5475533, 1.7344480), at(42.5475471, 1.7340796), route));
    // 111195 m per degree times 360 degrees over 2^31 units is about 0.0186 m per unit.
    const double metres_per_unit = 111195.0 * 360.0 / 2147483648.0;
    // About 0.737 at this latitude, so one unit in x is roughly 0.0137 m on the ground.
    const double c = std::cos(42.5475 * 3.14159265358979 / 180.0);
    double metres = 0;
    for (std::size_t i = 1; i < route.size(); ++i) {
        metres +=
            std::hypot(c * (route[i].x - route[i - 1].x), double(route[i].y - route[i - 1].y)) *
            metres_per_unit;
    }
    // The lower bound catches the 33 m drive against the traffic, and the upper one a detour or a
    // second lap. An empty route sums to 0 and fails as well.
    EXPECT_GT(metres, 100.0);
    EXPECT_LT(metres, 120.0);
}

}  // namespace
}  // namespace tarvo::map::routing
