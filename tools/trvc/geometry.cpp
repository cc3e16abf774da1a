/*
 * Works on point lists in integer map units, with 64-bit or double arithmetic in between. Lines go
 * through simplify_range, which marks the points worth keeping, and through snap, which rounds to
 * a level's grid. Areas are cut by clip_ring: clip_rings applies it to an outer ring and its
 * holes, and cut_to_vertex_limit repeats that on ever smaller halves. The size it compares with
 * the limit is that of the outline bridge_rings produces, so vertex_count and bridge_rings have to
 * change together. No state is kept between calls.
 */
#include "trvc/geometry.h"

#include <algorithm>
#include <cmath>

namespace tarvo::trvc {

Extent extent_of(const std::vector<MapPoint>& points) {
    Extent e;
    for (MapPoint p : points) {
        e.add(p);
    }
    return e;
}

namespace {

// The projection is clamped to the segment, so a point beyond an end is measured to that end: from
// (13, 4) to the segment (0, 0)–(10, 0), t is 1.3, becomes 1, and the distance is 5. A segment of
// length zero takes t = 0 and gives the distance to a.
double distance_to_segment(MapPoint p, MapPoint a, MapPoint b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double px = static_cast<double>(p.x) - a.x;
    const double py = static_cast<double>(p.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? (px * dx + py * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - t * dx;
    const double ey = py - t * dy;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

// Only ever sets bits in `keep`, so neighbouring ranges can share one vector; it must already
// reach past `last`. An explicit stack takes the place of recursion, so a long line cannot exhaust
// the call stack.
void simplify_range(const std::vector<MapPoint>& points, std::size_t first, std::size_t last,
                    double tolerance, std::vector<bool>& keep, std::int64_t max_reach) {
    keep[first] = true;
    keep[last] = true;
    if (last - first < 2) {
        return;  // nothing between the ends (most ranges between road nodes)
    }
    // The test for max_reach > 0 comes first because steps_between divides by it.
    const auto too_long = [&](std::size_t a, std::size_t b) {
        return max_reach > 0 && steps_between(points[a], points[b], max_reach) > 1;
    };
    std::vector<std::pair<std::size_t, std::size_t>> stack{{first, last}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        // Starting below zero lets even a point lying exactly on the line be chosen, while a range
        // with no inner point stays at -1 and is dropped below.
        double worst = -1.0;
        std::size_t at = a;
        for (std::size_t i = a + 1; i < b; ++i) {
            const double d = distance_to_segment(points[i], points[a], points[b]);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        // The middle is taken by index, not by distance: a = 4 and b = 9 give 6. With b - a > 1 it
        // lies strictly between the ends, so both halves are shorter and the loop ends.
        if (worst <= tolerance && b - a > 1 && too_long(a, b)) {
            at = a + (b - a) / 2;  // straight, but too long for one segment
        } else if (worst <= tolerance) {
            continue;
        }
        keep[at] = true;
        stack.emplace_back(a, at);
        stack.emplace_back(at, b);
    }
}

// Rounds the division up: a reach of 250 with `longest` 100 gives (250 + 99) / 100 = 3. `longest`
// must be above zero; two equal points still count as one step.
std::int64_t steps_between(MapPoint a, MapPoint b, std::int64_t longest) {
    const std::int64_t reach =
        std::max(std::abs(std::int64_t{b.x} - a.x), std::abs(std::int64_t{b.y} - a.y));
    return std::max<std::int64_t>(1, (reach + longest - 1) / longest);
}

// Step 0 gives exactly a and step `steps` exactly b, so neighbouring segments keep meeting.
// Between them the division truncates: from 0 to 10 in three steps gives 3 and 6. `steps` must not
// be zero.
MapPoint point_between(MapPoint a, MapPoint b, std::int64_t step, std::int64_t steps) {
    auto along = [&](std::int32_t from, std::int32_t to) {
        return static_cast<std::int32_t>(from + (std::int64_t{to} - from) * step / steps);
    };
    return {along(a.x, b.x), along(a.y, b.y)};
}

std::vector<MapPoint> snap(const std::vector<MapPoint>& points, int shift) {
    std::vector<MapPoint> out;
    // Half a grid cell is added before the low bits are cut off. With shift 3, 11 becomes 15 >> 3
    // << 3 = 8 and 12 becomes 16. Shift 0 leaves the values alone.
    const std::int64_t half = shift > 0 ? std::int64_t{1} << (shift - 1) : 0;
    for (MapPoint p : points) {
        const auto round = [&](std::int32_t v) {
            return static_cast<std::int32_t>(((static_cast<std::int64_t>(v) + half) >> shift)
                                             << shift);
        };
        const MapPoint q{round(p.x), round(p.y)};
        // Compared after rounding, so a closed ring smaller than a cell can shrink to a single
        // point.
        if (out.empty() || !(out.back() == q)) {
            out.push_back(q);
        }
    }
    return out;
}

// Cuts by one side of the box after another. A concave ring that leaves the box and comes back
// stays one ring, its parts joined along the box's side.
std::vector<MapPoint> clip_ring(const std::vector<MapPoint>& ring, const Extent& box) {
    struct Edge {
        int axis;  // 0 = x, 1 = y
        std::int64_t limit;
        bool keep_above;
    };
    const Edge edges[] = {
        {0, box.west, true}, {0, box.east, false}, {1, box.south, true}, {1, box.north, false}};
    // The closing point is left off because the loop below wraps round to the first point by
    // itself; it is put back at the end.
    std::vector<MapPoint> current(
        ring.begin(), ring.end() - (ring.size() > 1 && ring.front() == ring.back() ? 1 : 0));
    for (const Edge& e : edges) {
        std::vector<MapPoint> next;
        // Points on the limit count as inside, so two boxes that share a side both keep the points
        // on it.
        const auto inside = [&](MapPoint p) {
            const std::int64_t v = e.axis == 0 ? p.x : p.y;
            return e.keep_above ? v >= e.limit : v <= e.limit;
        };
        for (std::size_t i = 0; i < current.size(); ++i) {
            const MapPoint a = current[i];
            const MapPoint b = current[(i + 1) % current.size()];
            const bool in_a = inside(a);
            const bool in_b = inside(b);
            if (in_a) {
                next.push_back(a);
            }
            // One end is inside and the other not, so va and vb differ and the division is sound.
            // The cut coordinate is set to the limit itself rather than computed, which keeps
            // neighbouring pieces on one line. From (0, 0) to (10, 20) with limit x = 4, t is 0.4
            // and the cut is (4, 8).
            if (in_a != in_b) {
                const double va = e.axis == 0 ? a.x : a.y;
                const double vb = e.axis == 0 ? b.x : b.y;
                const double t = (static_cast<double>(e.limit) - va) / (vb - va);
                MapPoint c;
                if (e.axis == 0) {
                    c = {static_cast<std::int32_t>(e.limit),
                         static_cast<std::int32_t>(std::llround(a.y + t * (b.y - a.y)))};
                } else {
                    c = {static_cast<std::int32_t>(std::llround(a.x + t * (b.x - a.x))),
                         static_cast<std::int32_t>(e.limit)};
                }
                next.push_back(c);
            }
        }
        current = std::move(next);
        if (current.empty()) {
            return {};
        }
    }
    if (current.size() < 3) {
        return {};
    }
    current.push_back(current.front());
    return current;
}

// Sums the cross products of neighbouring points. A repeated first point adds zero, which is why
// closed and open rings agree. The rectangle (0, 0), (4, 0), (4, 3), (0, 3) sums to 24, an area of
// 12.
double ring_area(const std::vector<MapPoint>& ring) {
    double twice = 0.0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const MapPoint a = ring[i];
        const MapPoint b = ring[(i + 1) % n];
        // Relative to the first point, so that the products stay exact.
        const double ax = static_cast<double>(a.x) - ring[0].x;
        const double ay = static_cast<double>(a.y) - ring[0].y;
        const double bx = static_cast<double>(b.x) - ring[0].x;
        const double by = static_cast<double>(b.y) - ring[0].y;
        twice += ax * by - bx * ay;
    }
    return twice / 2.0;
}

// A hole adds its closed ring plus the step back to the outer vertex: an outer ring and a hole of
// 5 stored points each give 5 + 6 = 11.
std::size_t RingSet::vertex_count() const {
    std::size_t n = outer.size();
    for (const auto& hole : holes) {
        n += hole.size() + 1;
    }
    return n;
}

namespace {

double distance2(MapPoint a, MapPoint b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

std::vector<MapPoint> bridge_rings(const RingSet& rings) {
    const std::vector<MapPoint>& outer = rings.outer;
    if (rings.holes.empty() || outer.size() < 2) {
        return outer;
    }
    const std::size_t n = outer.size() - 1;  // without the closing point
    // Each hole hangs at the outer vertex nearest to its westmost vertex.
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> hung(n);
    // A hole of fewer than two points is skipped, since its length without the closing point would
    // be zero and is used as a divisor below.
    for (std::size_t h = 0; h < rings.holes.size(); ++h) {
        const std::vector<MapPoint>& hole = rings.holes[h];
        if (hole.size() < 2) {
            continue;
        }
        std::size_t west = 0;
        for (std::size_t j = 1; j + 1 < hole.size(); ++j) {
            if (hole[j].x < hole[west].x) {
                west = j;
            }
        }
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < n; ++i) {
            if (distance2(outer[i], hole[west]) < distance2(outer[nearest], hole[west])) {
                nearest = i;
            }
        }
        hung[nearest].emplace_back(h, west);
    }
    // Holes run against the outer ring, so that the outline also encloses
    // the right area for a fill by winding number.
    const bool outer_anticlockwise = ring_area(outer) > 0;
    std::vector<MapPoint> out;
    out.reserve(rings.vertex_count() + 1);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(outer[i]);
        // Several holes may hang at one vertex; the outline returns to that vertex after each.
        for (const auto& [h, start] : hung[i]) {
            const std::vector<MapPoint>& hole = rings.holes[h];
            const std::size_t m = hole.size() - 1;
            const bool along = (ring_area(hole) > 0) != outer_anticlockwise;
            // k runs up to m inclusive, so the hole closes at its start before the bridge goes
            // back. With m = 4 and start 1 the order is 1, 2, 3, 0, 1 along the ring, or 1, 0, 3,
            // 2, 1 against it.
            for (std::size_t k = 0; k <= m; ++k) {
                out.push_back(hole[along ? (start + k) % m : (start + m - k) % m]);
            }
            out.push_back(outer[i]);
        }
    }
    out.push_back(outer[0]);
    return out;
}

RingSet clip_rings(const RingSet& rings, const Extent& box) {
    RingSet part;
    part.outer = clip_ring(rings.outer, box);
    if (part.outer.empty()) {
        return part;
    }
    for (const auto& hole : rings.holes) {
        std::vector<MapPoint> h = clip_ring(hole, box);
        if (!h.empty()) {
            part.holes.push_back(std::move(h));
        }
    }
    return part;
}

std::vector<RingSet> cut_to_vertex_limit(RingSet rings, std::size_t limit, std::int64_t smallest) {
    std::vector<RingSet> done;
    std::vector<RingSet> stack;
    stack.push_back(std::move(rings));
    while (!stack.empty()) {
        RingSet set = std::move(stack.back());
        stack.pop_back();
        const Extent box = extent_of(set.outer);
        // The size test is what ends the cutting where many vertices crowd together; such a piece
        // may stay above `limit`.
        if (set.vertex_count() <= limit || (box.width() <= smallest && box.height() <= smallest)) {
            done.push_back(std::move(set));
            continue;
        }
        // Both halves get the same cut coordinate, and clip_ring keeps points on it for each, so
        // no gap opens.
        Extent halves[2] = {box, box};
        if (box.width() >= box.height()) {
            halves[0].east = halves[1].west = box.west + box.width() / 2;
        } else {
            halves[0].north = halves[1].south = box.south + box.height() / 2;
        }
        for (const Extent& half : halves) {
            RingSet part = clip_rings(set, half);
            if (!part.outer.empty()) {
                stack.push_back(std::move(part));
            }
        }
    }
    return done;
}

}  // namespace tarvo::trvc
