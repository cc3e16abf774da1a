/*
 * Turns the finest level of a map into arrays that route searches can share, and answers which
 * road segment lies nearest to a point. build runs the steps in a fixed order: roads are walked
 * into a flat edge list and a segment list, the edges are grouped by source node, the restrictions
 * are bound to the grouped edges, and the segments are filed in a grid. Both the edge index and
 * the grid are counting sorts: count, sum, place, then shift the bounds back. A step returns false
 * when it runs into a memory or index limit, which build reports as out_of_memory. nearest depends
 * on the grid, so it has answers only after build.
 */
#include "map/routing/road_network.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "map/map_object.h"
#include "map/object_walk.h"
#include "map/subdivision_walk.h"
#include "map/trv_map.h"

namespace tarvo::map::routing {

namespace {

// Indices of the search are 32-bit; a route adds a start and a goal node.
constexpr std::uint32_t k_node_limit = std::numeric_limits<std::int32_t>::max() - 2;
// Edges, bans and segments are stored in std::size_t arrays but handed out as std::int32_t, with
// -1 as the end mark, so their counts are kept below 2147483639.
constexpr std::size_t k_index_limit = std::numeric_limits<std::int32_t>::max() - 8;

// The road node met last on the road being read. known stays false up to the first node, so that
// node by itself makes no edge.
struct LastNode {
    bool known = false;
    std::uint32_t node = 0;
    std::uint16_t vertex = 0;
};

}  // namespace

// budget_ is declared ahead of the arrays that take it as their argument, so it exists before them
// and is destroyed after them. Moving it down in the class would break that.
RoadNetwork::RoadNetwork(std::size_t memory_limit) : budget_(memory_limit) {}

RouteStatus RoadNetwork::build(TrvMap& map) {
    node_count_ = map.node_count();
    if (node_count_ == 0) {
        return RouteStatus::no_network;
    }
    // One entry more than there are nodes, because node v's edges lie between entries v and v + 1.
    // The zeros matter: group_edges counts on top of them.
    if (node_count_ > k_node_limit || !node_edges_.assign(std::size_t{node_count_} + 1, 0)) {
        return RouteStatus::out_of_memory;
    }
    const MapRect bounds = map.get_bounds();
    metric_ = RoadMetric::for_latitudes(bounds.south, bounds.north);
    // The last level is taken as the finest. Without any level finest_ stays empty, no road is
    // read, and the grid keeps its zero columns.
    if (map.level_count() > 0) {
        finest_ = map.level(map.level_count() - 1);
    }
    {
        // The edges as read, before they are grouped by their source node.
        GrowArray<ReadEdge> read(budget_);
        // walk_roads has to come first, since group_edges sorts what it collected. The block ends
        // the life of the ungrouped copy before the later steps ask for memory.
        if ((finest_ && !walk_roads(map, *finest_, read)) || !group_edges(read)) {
            return RouteStatus::out_of_memory;
        }
    }
    // Binding restrictions looks edges up through first_edge and end_edge, which hold true bounds
    // only once group_edges is done.
    if (!read_restrictions(map) || !file_segments()) {
        return RouteStatus::out_of_memory;
    }
    return RouteStatus::found;
}

bool RoadNetwork::walk_roads(TrvMap& map, const MapLevel& level, GrowArray<ReadEdge>& read) {
    SubdivisionWalk subdivisions(map, level);
    while (const auto subdivision = subdivisions.next()) {
        // Taken before the push, so it is the index the subdivision is about to get. Edges and
        // attachable roads store it to find their road object again.
        const auto sub_index = static_cast<std::uint32_t>(subdivisions_.size());
        if (!subdivisions_.push_back(*subdivision)) {
            return false;
        }
        ObjectWalk walk(map, level, *subdivision, ObjectKind::polyline, LabelSymbols::skipped);
        // Damage or a broken label reference ends this subdivision only: the
        // roads read so far still route.
        while (walk.next() == WalkStep::object) {
            const MapObject& road = walk.object();
            if (!road.road) {
                continue;
            }
            const bool one_way = (road.road_attributes & k_road_one_way) != 0;
            // One scratch array serves all roads; it is resized and zeroed for each road object.
            if (!along_.assign(road.vertices.size(), 0)) {
                return false;
            }
            const std::span<std::uint64_t> along(&along_[0], along_.size());
            measure_along(metric_, road.vertices, along);
            LastNode last;
            for (std::size_t i = 0; i < road.vertices.size(); ++i) {
                const std::uint32_t node = road.nodes[i];
                // A value outside the node range marks a vertex that is only a shape point. It
                // makes no edge but still adds to the length measured along the road.
                if (node >= node_count_) {
                    continue;
                }
                if (last.known) {
                    // Subtracted as integers and only then made a float, so a long road loses no
                    // precision before the difference is taken. With nodes at vertices 0, 3 and 7
                    // and along values 0, 120 and 300, the edges are 0 to 3 with length 120 and 3
                    // to 7 with length 180.
                    const auto length = static_cast<float>(along[i] - along[last.vertex]);
                    const auto vertex = static_cast<std::uint16_t>(i);
                    const NetworkEdge forward{node,        length, sub_index, road.offset,
                                              last.vertex, vertex, k_none};
                    const NetworkEdge backward{last.node, length,      sub_index, road.offset,
                                               vertex,    last.vertex, k_none};
                    // The test leaves room for both directions at once. A one-way road gets only
                    // the edge that follows its vertex order.
                    if (read.size() + 2 > k_index_limit ||
                        !read.push_back(ReadEdge{last.node, forward}) ||
                        (!one_way && !read.push_back(ReadEdge{node, backward}))) {
                        return false;
                    }
                }
                last = LastNode{true, node, static_cast<std::uint16_t>(i)};
            }
            if (!add_segments(road, sub_index)) {
                return false;
            }
        }
    }
    return true;
}

// The segments after the road's first node.
bool RoadNetwork::add_segments(const MapObject& road, std::uint32_t subdivision) {
    bool after_node = false;
    const auto road_index = static_cast<std::uint32_t>(roads_.size());
    for (std::size_t i = 0; i + 1 < road.vertices.size(); ++i) {
        // Tested before the segment is stored, so the segment that starts on the first node
        // counts, and so do those after the last node. With 8 vertices and nodes at 2 and 5, the
        // segments ending at vertices 3 to 7 are kept and the first two are left out.
        after_node = after_node || road.nodes[i] < node_count_;
        if (!after_node) {
            continue;
        }
        // The road is listed together with its first stored segment, while the list still has the
        // size seen on entry. A road without a usable segment leaves no entry.
        if (roads_.size() == road_index &&
            !roads_.push_back(AttachRoad{subdivision, road.offset})) {
            return false;
        }
        const RoadSegment s{road.vertices[i], road.vertices[i + 1], road_index,
                            static_cast<std::uint16_t>(i + 1)};
        if (segments_.size() >= k_index_limit || !segments_.push_back(s)) {
            return false;
        }
    }
    return true;
}

// Groups the edges by source node. Each node's edges come newest first, the
// order in which a graph built for one call lists them.
bool RoadNetwork::group_edges(const GrowArray<ReadEdge>& read) {
    // A counting sort. If the edges were read with sources 0, 2, 0 among three nodes, the counts
    // become 0, 2, 0, 1 and their sums 0, 2, 2, 3: node 0 owns slots 0 and 1, node 1 none, node 2
    // slot 2.
    if (!edges_.assign(read.size(), NetworkEdge{})) {
        return false;
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        ++node_edges_[read[i].source + 1];
    }
    for (std::uint32_t v = 0; v < node_count_; ++v) {
        node_edges_[v + 1] += node_edges_[v];
    }
    // node_edges_[v] serves as v's cursor and ends as the start of v + 1.
    for (std::size_t i = read.size(); i-- > 0;) {
        edges_[node_edges_[read[i].source]++] = read[i].edge;
    }
    // Every cursor has stopped at the start of the following node, so moving the values up one
    // place restores the bounds: 2, 2, 3, 3 becomes 0, 2, 2, 3. Going from the top down reads each
    // value before it is overwritten.
    for (std::uint32_t v = node_count_; v > 0; --v) {
        node_edges_[v] = node_edges_[v - 1];
    }
    node_edges_[0] = 0;
    return true;
}

// Keeps the records sorted for restrictions_from and also hangs each one, as a ban, on the edges
// it starts on. The try block is for the list and the sort, which may throw, while the network's
// own arrays report a full budget by returning false.
bool RoadNetwork::read_restrictions(TrvMap& map) {
    try {
        // Records up to any damage in the list still hold.
        const TurnRestrictions list = read_turn_restrictions(map);
        for (const TurnRestriction& r : list.records) {
            if (!restrictions_.push_back(r)) {
                return false;
            }
        }
        if (!restrictions_.empty()) {
            TurnRestriction* first = &restrictions_[0];
            // Sorting by from node lets restrictions_from use binary search. A stable sort keeps
            // the file order among records of one node.
            std::stable_sort(first, first + restrictions_.size(),
                             [](const TurnRestriction& x, const TurnRestriction& y) {
                                 return x.from_node < y.from_node;
                             });
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t i = 0; i < restrictions_.size(); ++i) {
        const TurnRestriction& r = restrictions_[i];
        for (std::int32_t e = first_edge(r.from_node); e < end_edge(r.from_node); ++e) {
            NetworkEdge& edge = edges_[static_cast<std::size_t>(e)];
            // An edge matches when it runs along the restriction's first road and ends at the via
            // node. The loop goes on after a match, because the same road object may join the two
            // nodes more than once.
            if (edge.road != r.from_road || edge.target != r.via_node) {
                continue;
            }
            // The ban goes to the head of the edge's list, so it takes over the old head as its
            // next before first_ban is changed.
            if (bans_.size() >= k_index_limit ||
                !bans_.push_back(TurnBan{r.to_road, r.to_node, edge.first_ban})) {
                return false;
            }
            edge.first_ban = static_cast<std::int32_t>(bans_.size() - 1);
        }
    }
    return true;
}

// With from nodes 2, 5, 5, 9, node 5 gives the two middle records and node 6 an empty span. The
// span points into restrictions_ and does not outlive the network.
std::span<const TurnRestriction> RoadNetwork::restrictions_from(std::uint32_t node) const {
    if (restrictions_.empty()) {
        return {};
    }
    const TurnRestriction* first = &restrictions_[0];
    const TurnRestriction* last = first + restrictions_.size();
    const auto lower =
        std::lower_bound(first, last, node,
                         [](const TurnRestriction& r, std::uint32_t n) { return r.from_node < n; });
    const auto upper =
        std::upper_bound(lower, last, node,
                         [](std::uint32_t n, const TurnRestriction& r) { return n < r.from_node; });
    return {lower, upper};
}

// Positions outside the grid go to the border column. With west_ 100, cells 50 wide and 3 columns,
// x 220 gives 2, x 260 gives 3 and is cut to 2, and x 90 gives 0. The sign is tested before the
// cast, as a negative double has no valid std::size_t value. There must be at least one column.
std::size_t RoadNetwork::column(double x) const {
    const double c = std::floor((x - west_) * per_cell_width_);
    return c <= 0 ? 0 : std::min(static_cast<std::size_t>(c), columns_ - 1);
}

std::size_t RoadNetwork::row(double y) const {
    const double r = std::floor((y - south_) * per_cell_height_);
    return r <= 0 ? 0 : std::min(static_cast<std::size_t>(r), rows_ - 1);
}

// Files every segment in each cell its line passes through: a column at a
// time, the rows between the line's heights at the column's two sides.
bool RoadNetwork::file_segments() {
    // columns_ stays 0 here, which is how nearest knows that there is nothing to look at.
    if (segments_.empty()) {
        return true;
    }
    double west = std::numeric_limits<double>::max();
    double east = std::numeric_limits<double>::lowest();
    double south = west;
    double north = east;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        for (const MapPoint p : {segments_[i].a, segments_[i].b}) {
            west = std::min(west, double(p.x));
            east = std::max(east, double(p.x));
            south = std::min(south, double(p.y));
            north = std::max(north, double(p.y));
        }
    }
    const double cosine = std::max(1e-6, double(metric_.cosine()));
    // The extra unit keeps a cell's size above zero when all segments lie on one line, and puts
    // the easternmost and northernmost points inside the last cell.
    const double width = east - west + 1;
    const double height = north - south + 1;
    // About two segments to a cell, square on the ground, and never more
    // cells in a row or a column than there are segments.
    const double target = std::max(1.0, double(segments_.size()) / 2);
    // For 200 segments over a width of 20000, a height of 10000 and cosine 0.5, target is 100 and
    // side is 1000. That makes 10 columns, each 2000 units of x, and 10 rows of 1000 units: 100
    // cells that are square on the ground.
    const double side = std::max(1.0, std::sqrt(width * cosine * height / target));
    columns_ = static_cast<std::size_t>(std::min(target, std::ceil(width * cosine / side)));
    rows_ = static_cast<std::size_t>(std::min(target, std::ceil(height / side)));
    columns_ = std::max<std::size_t>(1, columns_);
    rows_ = std::max<std::size_t>(1, rows_);
    west_ = west;
    south_ = south;
    cell_width_ = width / double(columns_);
    cell_height_ = height / double(rows_);
    per_cell_width_ = 1 / cell_width_;
    per_cell_height_ = 1 / cell_height_;
    if (!cell_first_.assign(columns_ * rows_ + 1, 0)) {
        return false;
    }
    // Runs twice over the segments, first to count and then to place. Both passes must visit the
    // same cells, or the slots counted would not fit the entries written.
    const auto each_cell = [&](const RoadSegment& s, auto&& visit) {
        const double x_low = std::min(s.a.x, s.b.x);
        const double x_high = std::max(s.a.x, s.b.x);
        const std::size_t first_column = column(x_low);
        const std::size_t last_column = column(x_high);
        const std::size_t first_row = row(std::min(s.a.y, s.b.y) - 1);
        const std::size_t last_row = row(std::max(s.a.y, s.b.y) + 1);
        // Most segments are short: every cell of their box, a few at most.
        if ((last_column - first_column + 1) * (last_row - first_row + 1) <= 4) {
            for (std::size_t r = first_row; r <= last_row; ++r) {
                for (std::size_t c = first_column; c <= last_column; ++c) {
                    visit(r * columns_ + c);
                }
            }
            return;
        }
        for (std::size_t c = first_column; c <= last_column; ++c) {
            double y_low = std::min(s.a.y, s.b.y);
            double y_high = std::max(s.a.y, s.b.y);
            // A vertical segment has no slope to divide by and keeps its full height. Otherwise
            // the line is cut at the column's sides, and the heights are held within the segment's
            // own, so rounding cannot stretch it. With cells of 100 units from the origin, a line
            // from (50, 50) to (350, 350) fills 10 of the 16 cells in its box.
            if (s.a.x != s.b.x) {
                const double x0 = std::max(x_low, west_ + double(c) * cell_width_);
                const double x1 = std::min(x_high, west_ + double(c + 1) * cell_width_);
                const double slope = (double(s.b.y) - s.a.y) / (double(s.b.x) - s.a.x);
                const double y0 = s.a.y + (x0 - s.a.x) * slope;
                const double y1 = s.a.y + (x1 - s.a.x) * slope;
                y_low = std::max(y_low, std::min(y0, y1));
                y_high = std::min(y_high, std::max(y0, y1));
            }
            // A unit of margin against rounding at the cell borders.
            for (std::size_t r = row(y_low - 1); r <= row(y_high + 1); ++r) {
                visit(r * columns_ + c);
            }
        }
    };
    std::size_t filed = 0;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        each_cell(segments_[i], [&](std::size_t cell) {
            ++cell_first_[cell + 1];
            ++filed;
        });
    }
    // The bounds are 32-bit and the last of them will equal filed, so the total is checked before
    // the counts are summed.
    if (filed > std::numeric_limits<std::uint32_t>::max() || !cell_segments_.assign(filed, 0)) {
        return false;
    }
    for (std::size_t cell = 0; cell < columns_ * rows_; ++cell) {
        cell_first_[cell + 1] += cell_first_[cell];
    }
    // cell_first_[cell] serves as the cursor and ends as the next cell's start.
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        each_cell(segments_[i], [&](std::size_t cell) {
            cell_segments_[cell_first_[cell]++] = static_cast<std::uint32_t>(i);
        });
    }
    for (std::size_t cell = columns_ * rows_; cell > 0; --cell) {
        cell_first_[cell] = cell_first_[cell - 1];
    }
    cell_first_[0] = 0;
    return true;
}

void RoadNetwork::consider(std::size_t cell, MapPoint query, NearestSegment& best) const {
    const double cosine = metric_.cosine();
    // How far v lies outside the range between p and q, and zero within it.
    const auto outside = [](double v, double p, double q) {
        const double low = std::min(p, q);
        const double high = std::max(p, q);
        return v < low ? low - v : (v > high ? v - high : 0.0);
    };
    for (std::uint32_t i = cell_first_[cell]; i < cell_first_[cell + 1]; ++i) {
        const auto index = static_cast<std::int32_t>(cell_segments_[i]);
        const RoadSegment& s = segments_[cell_segments_[i]];
        // The distance to the segment's bounding box cannot exceed the distance to the segment, so
        // a box farther away than the best is skipped without the exact computation. An equal one
        // goes on, since it may still win the tie.
        if (best.segment != k_none) {
            const double dx = cosine * outside(query.x, s.a.x, s.b.x);
            const double dy = outside(query.y, s.a.y, s.b.y);
            if (dx * dx + dy * dy > best.distance.squared) {
                continue;
            }
        }
        const SegmentDistance d = distance_to_segment(metric_, query, s.a, s.b);
        // Cells are not visited in file order, so ties are settled by the lower index. A segment
        // filed in several cells may be compared again, which changes nothing.
        if (best.segment == k_none || d.squared < best.distance.squared ||
            (d.squared == best.distance.squared && index < best.segment)) {
            best = NearestSegment{index, d};
        }
    }
}

// Rings of cells around the query's cell, until a ring lies farther away
// than the best segment found.
NearestSegment RoadNetwork::nearest(MapPoint query) const {
    NearestSegment best;
    if (columns_ == 0) {
        return best;
    }
    // A query outside the grid starts from the nearest border cell. Signed numbers let a ring
    // reach past the edge, where visit drops the cells that do not exist.
    const auto query_column = static_cast<long>(column(query.x));
    const auto query_row = static_cast<long>(row(query.y));
    // The shorter side of a cell, with x scaled like the distances, so that one ring outwards
    // counts for no more than it surely adds.
    const double step = std::min(cell_width_ * metric_.cosine(), cell_height_);
    const auto columns = static_cast<long>(columns_);
    const auto rows = static_cast<long>(rows_);
    const long rings = std::max(columns, rows);
    const auto visit = [&](long c, long r) {
        if (c >= 0 && c < columns && r >= 0 && r < rows) {
            consider(static_cast<std::size_t>(r * columns + c), query, best);
        }
    };
    for (long ring = 0; ring <= rings; ++ring) {
        if (best.segment != k_none && ring >= 1) {
            // The query may sit at the very edge of its cell, so ring n is only sure to be n - 1
            // cells away. With step 100 and the best at 150, ring 2 is still searched (100) and
            // ring 3 ends the search (200). At an equal bound the ring is searched, for the sake
            // of ties.
            const double bound = double(ring - 1) * step;
            if (bound * bound > best.distance.squared) {
                break;
            }
        }
        if (ring == 0) {
            visit(query_column, query_row);
            continue;
        }
        for (long c = query_column - ring; c <= query_column + ring; ++c) {
            visit(c, query_row - ring);
            visit(c, query_row + ring);
        }
        // The corners were covered by the two rows above, so the sides leave them out and no cell
        // of the ring is visited twice.
        for (long r = query_row - ring + 1; r <= query_row + ring - 1; ++r) {
            visit(query_column - ring, r);
            visit(query_column + ring, r);
        }
    }
    return best;
}

}  // namespace tarvo::map::routing
