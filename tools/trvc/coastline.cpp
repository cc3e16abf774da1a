/*
 * Ways are chained by shared node ids, then cut to a box and turned into closed sea polygons with
 * islands as holes. Direction carries the meaning throughout: land is on the left of travel and
 * sea on the right, so a step that reversed a chain would swap the two. join_coastline comes
 * first, because sea_areas relies on the closed flag and extent it sets. A chain that meets the
 * box is then handled either as a whole ring or as a piece running from edge to edge, and
 * Perimeter supplies the distances by which pieces are linked. sea_features picks the box and
 * wraps the areas as features.
 */
#include "trvc/coastline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "trvc/geometry.h"

namespace tarvo::trvc {
namespace {

using Chain = CoastlineChain;

}  // namespace

// Each way ends up in exactly one chain and keeps its direction. Every way needs at least one node
// and one point, since the ends are read without a check. With ways 1→2, 3→1 and 2→3, the first
// grows forwards over 2→3 and 3→1 until it is back at node 1, which gives one closed chain.
std::vector<CoastlineChain> join_coastline(const std::vector<CoastlineWay>& ways) {
    std::unordered_map<std::int64_t, std::size_t> starting_at;
    std::unordered_map<std::int64_t, std::size_t> ending_at;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        // try_emplace keeps the first way for a node, so when several ways start or end at the
        // same node the later ones are not found through it and begin chains of their own.
        starting_at.try_emplace(ways[i].nodes.front(), i);
        ending_at.try_emplace(ways[i].nodes.back(), i);
    }
    std::vector<bool> used(ways.size(), false);
    std::vector<Chain> chains;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        if (used[i]) {
            continue;
        }
        used[i] = true;
        std::vector<std::size_t> order{i};
        std::int64_t first = ways[i].nodes.front();
        std::int64_t last = ways[i].nodes.back();
        // Grows the chain at its end. It stops when the ring closes, when no way starts at the
        // last node, or when that way is already taken; the used check also keeps the loop finite.
        while (last != first) {
            const auto next = starting_at.find(last);
            if (next == starting_at.end() || used[next->second]) {
                break;
            }
            used[next->second] = true;
            order.push_back(next->second);
            last = ways[next->second].nodes.back();
        }
        // Grows the chain at its front, for when the outer loop met a way in the middle of a
        // coastline first. A ring that the loop above closed skips this.
        while (last != first) {
            const auto previous = ending_at.find(first);
            if (previous == ending_at.end() || used[previous->second]) {
                break;
            }
            used[previous->second] = true;
            order.insert(order.begin(), previous->second);
            first = ways[previous->second].nodes.front();
        }
        Chain chain;
        for (std::size_t w : order) {
            const std::vector<MapPoint>& p = ways[w].points;
            // Every way after the first drops its first point, which is the shared node and
            // already ends the chain. Otherwise each joint would leave a segment of no length.
            chain.points.insert(chain.points.end(), p.begin() + (chain.points.empty() ? 0 : 1),
                                p.end());
        }
        // Four points are the least for a ring with an area: three corners and the first one
        // repeated.
        chain.closed = first == last && chain.points.size() >= 4;
        chain.extent = extent_of(chain.points);
        chains.push_back(std::move(chain));
    }
    return chains;
}

namespace {

// Positive when q lies left of the line a → b, negative when right, zero when on it. The
// coordinates become doubles before subtracting, so the differences cannot overflow 32 bits.
double cross(MapPoint a, MapPoint b, MapPoint q) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(q.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(q.x) - a.x);
}

// The boundary of the box as one line, measured clockwise from the
// south-west corner: up the west side, along the north, down the east side
// and back along the south.
class Perimeter {
  public:
    explicit Perimeter(const Extent& box) : box_(box) {}

    std::int64_t length() const { return 2 * (box_.width() + box_.height()); }

    // Expects a point exactly on the boundary; any other falls through to the south formula. For a
    // box 10 wide and 6 high, the west side covers 0 to 6, the north 6 to 16, the east 16 to 22
    // and the south 22 to 32. The west test comes first, so the south-west corner is 0 and not 32.
    std::int64_t position(MapPoint p) const {
        const std::int64_t w = box_.width();
        const std::int64_t h = box_.height();
        if (p.x == box_.west) {
            return p.y - box_.south;
        }
        if (p.y == box_.north) {
            return h + (p.x - box_.west);
        }
        if (p.x == box_.east) {
            return h + w + (box_.north - p.y);
        }
        return 2 * h + w + (box_.east - p.x);
    }

    // The corners in clockwise order.
    std::array<MapPoint, 4> corners() const {
        return {point(box_.west, box_.south), point(box_.west, box_.north),
                point(box_.east, box_.north), point(box_.east, box_.south)};
    }

    // The corners passed on the way along the edge from one point of it to
    // another, in the order passed.
    std::vector<MapPoint> corners_between(MapPoint from, MapPoint to, bool clockwise) const {
        // Anticlockwise is handled as the clockwise stretch from `to` to `from`, with the corners
        // sorted by their distance back from `from`. In the 10 by 6 box, going from 3 to 18
        // clockwise passes the corners at 6 and 16; anticlockwise it passes 0 and then 22.
        const std::int64_t a = position(clockwise ? from : to);
        const std::int64_t b = position(clockwise ? to : from);
        const std::int64_t span = forward(a, b);
        std::vector<std::pair<std::int64_t, MapPoint>> passed;
        for (MapPoint c : corners()) {
            const std::int64_t d = clockwise ? forward(a, position(c)) : forward(position(c), b);
            // Strict at both ends: a corner that is itself an end point is left out because the
            // caller already has it, and equal ends give a span of 0 and no corners.
            if (forward(a, position(c)) > 0 && forward(a, position(c)) < span) {
                passed.emplace_back(d, c);
            }
        }
        std::sort(passed.begin(), passed.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<MapPoint> out;
        for (const auto& [d, c] : passed) {
            out.push_back(c);
        }
        return out;
    }

    // Clockwise distance along the edge from one position to another.
    std::int64_t forward(std::int64_t from, std::int64_t to) const {
        const std::int64_t n = length();
        // The remainder keeps the sign of its left operand in C++, so n is added and the remainder
        // taken again. From 30 to 3 on a length of 32 this is -27, then 5. The length must not be
        // zero, which sea_areas ensures by refusing boxes without area.
        return ((to - from) % n + n) % n;
    }

    // Moves a point to the nearest side of the box.
    MapPoint onto_side(double x, double y) const {
        x = std::clamp(x, static_cast<double>(box_.west), static_cast<double>(box_.east));
        y = std::clamp(y, static_cast<double>(box_.south), static_cast<double>(box_.north));
        const double to_side[4] = {x - box_.west, box_.north - y, box_.east - x, y - box_.south};
        // On a tie the first side in the order west, north, east, south wins.
        const int side = static_cast<int>(std::min_element(to_side, to_side + 4) - to_side);
        MapPoint p{static_cast<std::int32_t>(std::llround(x)),
                   static_cast<std::int32_t>(std::llround(y))};
        // The chosen coordinate is set to the side's exact value after rounding, because
        // position() compares integers for equality and would put a point one unit off on the
        // wrong side.
        switch (side) {
            case 0:
                p.x = static_cast<std::int32_t>(box_.west);
                break;
            case 1:
                p.y = static_cast<std::int32_t>(box_.north);
                break;
            case 2:
                p.x = static_cast<std::int32_t>(box_.east);
                break;
            default:
                p.y = static_cast<std::int32_t>(box_.south);
                break;
        }
        return p;
    }

    // Tests the coordinates alone, so it is meaningful only for points already within the box.
    bool on_side(MapPoint p) const {
        return p.x == box_.west || p.x == box_.east || p.y == box_.south || p.y == box_.north;
    }

  private:
    static MapPoint point(std::int64_t x, std::int64_t y) {
        return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    }
    Extent box_;
};

// Liang–Barsky: the part t0 … t1 of the segment a → b inside the box.
bool clip_segment(MapPoint a, MapPoint b, const Extent& box, double& t0, double& t1) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(a.x) - box.west, static_cast<double>(box.east) - a.x,
                         static_cast<double>(a.y) - box.south,
                         static_cast<double>(box.north) - a.y};
    t0 = 0.0;
    t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side: it either misses the box altogether or this side
        // puts no limit on it. Skipping it also avoids a division by zero.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment heads inwards across this side, so t is an entry and
        // raises t0; a positive one is an exit and lowers t1. From x = 0 to x = 10 with the box at
        // 2 to 6, t0 becomes 0.2 and t1 becomes 0.6.
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
    }
    // Equality counts as a hit, so a segment that only touches a corner is reported with t0 equal
    // to t1.
    return t0 <= t1;
}

// Skips a point equal to the last one, so that corners or crossings met twice add no empty
// segments and the size checks on pieces and rings count real steps.
void append(std::vector<MapPoint>& ring, MapPoint p) {
    if (ring.empty() || !(ring.back() == p)) {
        ring.push_back(p);
    }
}

// The direction of a point seen from the box's centre, in radians.
double angle_around(MapPoint p, const Extent& box) {
    return std::atan2(p.y - (static_cast<double>(box.south) + box.north) / 2,
                      p.x - (static_cast<double>(box.west) + box.east) / 2);
}

// How far, in radians and anticlockwise, a way turns around the box's
// centre.
double sweep_around(const std::vector<MapPoint>& way, const Extent& box) {
    double total = 0;
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        total +=
            std::remainder(angle_around(way[i + 1], box) - angle_around(way[i], box), 2 * M_PI);
    }
    return total;
}

// Whether the edge from `exit` to `entry` that the way outside between them
// went round is the clockwise one: the clockwise way turns by a fraction of a
// turn backwards, the other by the rest of the turn forwards.
bool outside_went_clockwise(const std::vector<MapPoint>& outside, MapPoint exit, MapPoint entry,
                            const Extent& box) {
    const double turned = sweep_around(outside, box);
    double backwards = std::remainder(angle_around(entry, box) - angle_around(exit, box), 2 * M_PI);
    if (backwards > 0) {
        backwards -= 2 * M_PI;
    }
    // With the exit due north and the entry due east, backwards is -90 degrees. A way outside that
    // turned by about -90 went clockwise; one that turned by about +270 went round the other three
    // sides.
    return std::abs(turned - backwards) <= std::abs(turned - (backwards + 2 * M_PI));
}

// The part of an open chain inside the box, from the box's edge to its edge.
// Where the chain leaves the box and comes back, the piece follows the edge
// between, the way round the box that the chain went outside. A chain that
// ends inside is led straight to the nearest side, so that the piece can be
// closed along the edge.
std::vector<MapPoint> piece_inside(const std::vector<MapPoint>& chain, const Extent& box,
                                   const Perimeter& perimeter) {
    // A chain gives at most one piece, however often it leaves and returns. Whatever follows its
    // last exit is dropped, so the piece ends on the edge there.
    std::vector<MapPoint> piece;
    std::vector<MapPoint> outside;  // since the piece last left the box
    bool away = false;
    auto at = [](MapPoint a, MapPoint b, double t) {
        return std::pair{a.x + t * (static_cast<double>(b.x) - a.x),
                         a.y + t * (static_cast<double>(b.y) - a.y)};
    };
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const MapPoint a = chain[i];
        const MapPoint b = chain[i + 1];
        double t0 = 0, t1 = 0;
        if (!clip_segment(a, b, box, t0, t1)) {
            // Segments that miss the box matter only after an exit, when they record which way
            // round the chain goes; those before the first entry are ignored.
            if (away) {
                outside.push_back(b);
            }
            continue;
        }
        const auto [ex, ey] = at(a, b, t0);
        const MapPoint entry = perimeter.onto_side(ex, ey);
        // The chain is back after an exit. The recorded way is completed with the entry point
        // before its turn is measured, and the corners on that side go in ahead of the entry so
        // that the piece stays on the boundary.
        if (away && t0 > 0.0) {
            outside.push_back(entry);
            const bool clockwise = outside_went_clockwise(outside, piece.back(), entry, box);
            for (MapPoint c : perimeter.corners_between(piece.back(), entry, clockwise)) {
                append(piece, c);
            }
            append(piece, entry);
            away = false;
        } else if (piece.empty()) {
            append(piece, entry);  // where it enters, or the lead to where it starts
            // The chain starts inside the box, so its real first point follows the lead from the
            // nearest side.
            if (t0 == 0.0) {
                append(piece, a);
            }
        }
        // The segment leaves the box before its end. This is checked after the entry, so one long
        // segment with both ends outside adds its entry and its exit in the same step.
        if (t1 < 1.0) {
            const auto [xx, xy] = at(a, b, t1);
            const MapPoint exit = perimeter.onto_side(xx, xy);
            append(piece, exit);
            away = true;
            outside = {exit, b};
        } else {
            append(piece, b);
        }
    }
    if (!piece.empty() && !away && !perimeter.on_side(piece.back())) {
        append(piece, perimeter.onto_side(piece.back().x, piece.back().y));
    }
    // A single point means the chain only touched the box and encloses nothing.
    if (piece.size() < 2) {
        return {};
    }
    return piece;
}

// Closes the pieces along the box's edge: from where a piece leaves the box,
// clockwise to where the next one enters it.
std::vector<std::vector<MapPoint>> close_along_edge(
    const std::vector<std::vector<MapPoint>>& pieces, const Perimeter& perimeter) {
    std::vector<std::int64_t> entry, exit;
    for (const auto& p : pieces) {
        entry.push_back(perimeter.position(p.front()));
        exit.push_back(perimeter.position(p.back()));
    }
    std::vector<bool> used(pieces.size(), false);
    std::vector<std::vector<MapPoint>> rings;
    for (std::size_t start = 0; start < pieces.size(); ++start) {
        if (used[start]) {
            continue;
        }
        std::vector<MapPoint> ring;
        std::size_t current = start;
        for (;;) {
            used[current] = true;
            for (MapPoint p : pieces[current]) {
                append(ring, p);
            }
            // The next piece is the unused one whose entry comes first clockwise from this exit,
            // with the starting piece's own entry as the limit. On an edge of length 32, take A
            // entering at 3 and leaving at 18, and B entering at 20 and leaving at 30. From 18, B
            // is 2 away and A is 17, so B follows; from 30 only A is left and the ring closes past
            // the south-west corner.
            const std::int64_t from = exit[current];
            std::size_t next = start;
            std::int64_t best = perimeter.forward(from, entry[start]);
            for (std::size_t j = 0; j < pieces.size(); ++j) {
                if (!used[j] && perimeter.forward(from, entry[j]) < best) {
                    best = perimeter.forward(from, entry[j]);
                    next = j;
                }
            }
            for (MapPoint c :
                 perimeter.corners_between(pieces[current].back(), pieces[next].front(), true)) {
                append(ring, c);
            }
            if (next == start) {
                break;
            }
            current = next;
        }
        append(ring, ring.front());
        // With fewer than three different corners the ring has no area and is dropped.
        if (ring.size() >= 4) {
            rings.push_back(std::move(ring));
        }
    }
    return rings;
}

// Counts the edges crossed by a ray to the east; an odd number means inside. An edge counts only
// when exactly one end is above q, so a shared vertex is not counted twice and level edges never
// reach the division.
bool inside_ring(const std::vector<MapPoint>& ring, MapPoint q) {
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const MapPoint a = ring[i];
        const MapPoint b = ring[j];
        if ((a.y > q.y) != (b.y > q.y)) {
            const double x = a.x + (static_cast<double>(q.y) - a.y) *
                                       (static_cast<double>(b.x) - a.x) /
                                       (static_cast<double>(b.y) - a.y);
            if (q.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// True when q lies on the sea side (right) of the coastline nearest to it.
bool on_sea_side(const std::vector<Chain>& chains, MapPoint q) {
    double best = INFINITY;
    const Chain* chain = nullptr;
    std::size_t segment = 0;
    double along = 0;
    for (const Chain& c : chains) {
        const double outside_x = std::max({static_cast<double>(c.extent.west) - q.x, 0.0,
                                           static_cast<double>(q.x) - c.extent.east});
        const double outside_y = std::max({static_cast<double>(c.extent.south) - q.y, 0.0,
                                           static_cast<double>(q.y) - c.extent.north});
        // The distance to the chain's extent is a lower bound for all its segments, so once a near
        // chain is found the distant ones cost one comparison each.
        if (std::hypot(outside_x, outside_y) >= best) {
            continue;  // no segment of it can be nearer
        }
        for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
            const MapPoint a = c.points[i];
            const MapPoint b = c.points[i + 1];
            const double dx = static_cast<double>(b.x) - a.x;
            const double dy = static_cast<double>(b.y) - a.y;
            const double px = static_cast<double>(q.x) - a.x;
            const double py = static_cast<double>(q.y) - a.y;
            const double length2 = dx * dx + dy * dy;
            // Repeated points give a segment of length zero; t is then 0 instead of the result of
            // 0 / 0.
            const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0;
            const double d = std::hypot(px - t * dx, py - t * dy);
            if (d < best) {
                best = d;
                chain = &c;
                segment = i;
                along = t;
            }
        }
    }
    if (chain == nullptr) {
        return false;
    }
    const std::vector<MapPoint>& p = chain->points;
    const std::size_t n = p.size();
    // Nearest to a vertex: the side follows both segments that meet there.
    std::size_t vertex = n;
    // A clamped t means the nearest spot is an end of the segment, where one segment alone can
    // mislead.
    if (along <= 0.0) {
        vertex = segment;
    } else if (along >= 1.0) {
        vertex = segment + 1;
    }
    const bool has_previous = vertex < n && (vertex > 0 || chain->closed);
    const bool has_next = vertex < n && (vertex + 1 < n || chain->closed);
    // The free end of an open chain has only one segment, and a spot within a segment needs only
    // that one.
    if (!has_previous || !has_next) {
        return cross(p[segment], p[segment + 1], q) < 0;
    }
    // A closed chain repeats its first point at its end.
    const MapPoint v = p[vertex];
    const MapPoint before = vertex > 0 ? p[vertex - 1] : p[n - 2];
    const MapPoint after = vertex + 1 < n ? p[vertex + 1] : p[1];
    const bool left_of_first = cross(before, v, q) > 0;
    const bool left_of_second = cross(v, after, q) > 0;
    // At a left turn land is the wedge left of both segments, at a right turn it is everything
    // left of either. For (0,0) → (10,0) → (0,5) and q = (12,1), q is left of the first but right
    // of the second, so it is sea, though the first alone would say land.
    const bool land = cross(before, v, after) > 0 ? (left_of_first && left_of_second)
                                                  : (left_of_first || left_of_second);
    return !land;
}

}  // namespace

std::vector<SeaArea> sea_areas(const std::vector<CoastlineChain>& chains, const Extent& box) {
    if (chains.empty() || box.width() <= 0 || box.height() <= 0) {
        return {};
    }
    const Perimeter perimeter(box);
    std::vector<std::vector<MapPoint>> pieces;
    std::vector<std::vector<MapPoint>> islands;
    std::vector<SeaArea> sea;
    for (const Chain& chain : chains) {
        if (intersection(chain.extent, box).empty()) {
            continue;
        }
        const auto outside = std::find_if(chain.points.begin(), chain.points.end(),
                                          [&](MapPoint p) { return !box.contains(p); });
        if (chain.closed && outside == chain.points.end()) {
            // Wholly inside: an island (land on the left, anticlockwise), or
            // a sea that land surrounds (clockwise).
            if (ring_area(chain.points) > 0) {
                islands.push_back(chain.points);
            } else {
                sea.push_back({chain.points, {}});
            }
            continue;
        }
        std::vector<MapPoint> open = chain.points;
        if (chain.closed) {
            // Start where the ring is outside, so no piece wraps around.
            open.pop_back();
            // The index found in chain.points is valid here too: the removed last point equals the
            // first, so the search cannot have stopped at it.
            std::rotate(open.begin(), open.begin() + (outside - chain.points.begin()), open.end());
            open.push_back(open.front());
        }
        std::vector<MapPoint> piece = piece_inside(open, box, perimeter);
        if (!piece.empty()) {
            pieces.push_back(std::move(piece));
        }
    }
    for (auto& ring : close_along_edge(pieces, perimeter)) {
        sea.push_back({std::move(ring), {}});
    }
    // No coastline crosses the edge, so one corner speaks for the whole boundary. A box that holds
    // only islands comes out as sea here, and the islands become its holes below.
    if (pieces.empty()) {
        const auto corners = perimeter.corners();
        if (on_sea_side(chains, corners[0])) {
            std::vector<MapPoint> whole(corners.begin(), corners.end());
            whole.push_back(corners[0]);
            sea.push_back({std::move(whole), {}});
        }
    }
    // Runs after all sea areas exist, since it keeps pointers into that vector. An island goes to
    // the smallest area that contains its first point, which matters when one sea lies within
    // another; an island in no area is dropped.
    for (auto& island : islands) {
        SeaArea* around = nullptr;
        double smallest = INFINITY;
        for (SeaArea& s : sea) {
            const double a = std::abs(ring_area(s.outer));
            if (a < smallest && inside_ring(s.outer, island.front())) {
                smallest = a;
                around = &s;
            }
        }
        if (around != nullptr) {
            around->holes.push_back(std::move(island));
        }
    }
    return sea;
}

// Without bounds the box grows over the points of all features. If the tile's square does not
// overlap the box, the width or height is not positive and sea_areas returns nothing.
std::vector<Feature> sea_features(const SourceData& data) {
    if (!data.coastline || data.coastline->empty()) {
        return {};
    }
    Extent box;
    if (data.bounds) {
        box = *data.bounds;
    } else {
        for (const Feature& f : data.features) {
            for (MapPoint p : f.points) {
                box.add(p);
            }
        }
    }
    if (data.sea_cell) {
        box = intersection(box, *data.sea_cell);
    }
    std::vector<Feature> out;
    for (SeaArea& area : sea_areas(*data.coastline, box)) {
        Feature f;
        f.geometry = Geometry::area;
        f.type = k_sea_type;
        f.coarsest_bits = 16;
        f.points = std::move(area.outer);
        f.holes = std::move(area.holes);
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace tarvo::trvc
