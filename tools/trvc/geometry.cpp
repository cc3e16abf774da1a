#include "trvc/geometry.h"

#include <algorithm>
#include <cmath>

namespace tarvo::trvc {

void Extent::add(MapPoint p) {
    west = std::min<std::int64_t>(west, p.x);
    east = std::max<std::int64_t>(east, p.x);
    south = std::min<std::int64_t>(south, p.y);
    north = std::max<std::int64_t>(north, p.y);
}

Extent extent_of(const std::vector<MapPoint>& points) {
    Extent e;
    for (MapPoint p : points) {
        e.add(p);
    }
    return e;
}

namespace {

double distance_to_segment(MapPoint p, MapPoint a, MapPoint b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double px = static_cast<double>(p.x) - a.x;
    const double py = static_cast<double>(p.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? (px * dx + py * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - t * dx, py - t * dy);
}

}  // namespace

void simplify_range(const std::vector<MapPoint>& points, std::size_t first, std::size_t last,
                    double tolerance, std::vector<bool>& keep) {
    keep[first] = true;
    keep[last] = true;
    std::vector<std::pair<std::size_t, std::size_t>> stack{{first, last}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        double worst = -1.0;
        std::size_t at = a;
        for (std::size_t i = a + 1; i < b; ++i) {
            const double d = distance_to_segment(points[i], points[a], points[b]);
            if (d > worst) {
                worst = d;
                at = i;
            }
        }
        if (worst > tolerance) {
            keep[at] = true;
            stack.emplace_back(a, at);
            stack.emplace_back(at, b);
        }
    }
}

std::vector<MapPoint> snap(const std::vector<MapPoint>& points, int shift) {
    std::vector<MapPoint> out;
    const std::int64_t half = shift > 0 ? std::int64_t{1} << (shift - 1) : 0;
    for (MapPoint p : points) {
        const auto round = [&](std::int32_t v) {
            return static_cast<std::int32_t>(((static_cast<std::int64_t>(v) + half) >> shift)
                                             << shift);
        };
        const MapPoint q{round(p.x), round(p.y)};
        if (out.empty() || !(out.back() == q)) {
            out.push_back(q);
        }
    }
    return out;
}

std::vector<MapPoint> clip_ring(const std::vector<MapPoint>& ring, const Extent& box) {
    struct Edge {
        int axis;  // 0 = x, 1 = y
        std::int64_t limit;
        bool keep_above;
    };
    const Edge edges[] = {
        {0, box.west, true}, {0, box.east, false}, {1, box.south, true}, {1, box.north, false}};
    std::vector<MapPoint> current(
        ring.begin(), ring.end() - (ring.size() > 1 && ring.front() == ring.back() ? 1 : 0));
    for (const Edge& e : edges) {
        std::vector<MapPoint> next;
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

}  // namespace tarvo::trvc
