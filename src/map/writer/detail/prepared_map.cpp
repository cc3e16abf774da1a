/*
 * Rounds the caller's vertices to the grid of their level, checks them against the limits of the
 * format and sorts the objects by kind. prepare_map first sizes all levels, then runs one job per
 * subdivision through prepare_subdivision and prepare_object, each job writing only to its own
 * subdivision and findings. A serial pass in file order then merges the steps and extents and
 * hands out label ids, so the result does not depend on the number of threads. On an error the map
 * is left partly filled.
 */
#include "map/writer/detail/prepared_map.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "util/numeric.h"
#include "util/parallel.h"

namespace tarvo::map::writer::detail {
namespace {

// Steps of vertices are coded as 16-bit values around one bias.
constexpr std::int64_t k_max_step = 32767;
constexpr std::size_t k_max_vertices = 65536;          // the vertex count is coded minus one
constexpr std::int64_t k_max_rectangle_side = 0xFFFF;  // u16 width and height of a record
constexpr std::size_t k_max_subdivisions = 0xFFFF;     // u16 count of the level table

// Rounds to the nearest level unit by adding half a unit before the shift, with halves going up.
// At 24 bits the shift is 7, so 200 gives (200 + 64) >> 7 = 2 and −200 gives −136 >> 7 = −2. The
// sum is made in 64 bits because it could overflow 32 bits near the top of the range.
std::int64_t to_level(std::int32_t map_value, int bits) {
    const int shift = 31 - bits;
    if (shift <= 0) {
        return map_value;
    }
    return (static_cast<std::int64_t>(map_value) + (std::int64_t{1} << (shift - 1))) >> shift;
}

// An unset extent means no vertex yet. Starting from a zero rectangle instead would pull the point
// 0, 0 into every extent.
void include(std::optional<MapBounds>& extent, MapPoint v) {
    if (!extent) {
        extent = MapBounds{v.x, v.y, v.x, v.y};
        return;
    }
    extent->west = std::min(extent->west, v.x);
    extent->east = std::max(extent->east, v.x);
    extent->south = std::min(extent->south, v.y);
    extent->north = std::max(extent->north, v.y);
}

// The smallest step between consecutive vertices over the whole map.
struct StepRange {
    // Keeps the initial zeros out of the minimum: if all steps are 5, the smallest has to come out
    // as 5, not 0.
    bool any = false;
    std::int64_t min_dx = 0;
    std::int64_t min_dy = 0;

    void add(LevelPoint from, LevelPoint to) {
        const std::int64_t dx = to.x - from.x;
        const std::int64_t dy = to.y - from.y;
        min_dx = any ? std::min(min_dx, dx) : dx;
        min_dy = any ? std::min(min_dy, dy) : dy;
        any = true;
    }

    // Findings without a step are skipped, as their zeros are not measured values.
    void merge(const StepRange& other) {
        if (other.any) {
            min_dx = any ? std::min(min_dx, other.min_dx) : other.min_dx;
            min_dy = any ? std::min(min_dy, other.min_dy) : other.min_dy;
            any = true;
        }
    }
};

// Long steps are cut with extra vertices so that every delta fits the
// 16-bit code values around one bias.
void split_long_steps(PreparedObject& object) {
    // The limit holds on each axis by itself. With steps from −32767 to 32767 the bias is 32767
    // and the largest code is 65534, which still fits 16 bits.
    const auto long_step = [](LevelPoint a, LevelPoint b) {
        return std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) > k_max_step;
    };
    if (std::adjacent_find(object.points.begin(), object.points.end(), long_step) ==
        object.points.end()) {
        // Even without road data there is one node entry per point afterwards, as on the path that
        // cuts.
        if (object.nodes.empty()) {
            object.nodes.assign(object.points.size(), k_no_node);
        }
        return;  // the usual case: nothing to cut, and nothing to copy
    }
    std::vector<LevelPoint> points;
    std::vector<std::uint32_t> nodes;
    for (std::size_t i = 0; i < object.points.size(); ++i) {
        if (i > 0) {
            const LevelPoint a = object.points[i - 1];
            const LevelPoint b = object.points[i];
            const std::int64_t longest = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
            // Division rounded up: a step of 70000 gives 3 pieces, one of 32767 gives 1 and adds
            // no vertex. Two equal points give 0, and the loop that divides by it does not run.
            const std::int64_t pieces = (longest + k_max_step - 1) / k_max_step;
            for (std::int64_t k = 1; k < pieces; ++k) {
                // Each cut is measured from the start of the step, so rounding does not add up:
                // from 0 to 70000 the cuts fall at 23333 and 46666, and no piece is longer than
                // 23334.
                points.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
                nodes.push_back(k_no_node);
            }
        }
        points.push_back(object.points[i]);
        // Node numbers stay with their own vertices, while the inserted ones are no nodes.
        nodes.push_back(object.nodes.empty() ? k_no_node : object.nodes[i]);
    }
    object.points = std::move(points);
    object.nodes = std::move(nodes);
}

// `road_level`: the finest level of a map with a road network, the only one
// whose polylines carry road data.
WriteError prepare_object(const MapObject& object, int bits, bool road_level,
                          std::uint32_t node_count, std::optional<MapBounds>& extent,
                          PreparedObject& prepared) {
    // Has to come before the loop, which reads the first vertex of a point without looking at the
    // size.
    if (object.vertices.empty()) {
        return WriteError::object_without_vertices;
    }
    prepared.kind = object.kind;
    prepared.type = object.type;
    // Further vertices of a point are ignored and do not count towards the extent.
    const std::size_t count = object.kind == ObjectKind::point ? 1 : object.vertices.size();
    prepared.points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const MapPoint v = object.vertices[i];
        include(extent, v);
        // Neighbours that round to the same level point are both kept, so the node numbers still
        // match by index.
        prepared.points.push_back({to_level(v.x, bits), to_level(v.y, bits)});
    }
    // Road data anywhere else is dropped without an error, and the object is then an ordinary
    // polyline that no turn restriction can name.
    if (object.road && object.kind == ObjectKind::polyline && road_level) {
        prepared.road = true;
        prepared.attributes = object.road->attributes;
        prepared.nodes = object.road->nodes;
        // Brings the list to one entry per point: a short one is filled up, a long one is cut.
        prepared.nodes.resize(prepared.points.size(), k_no_node);
        for (const std::uint32_t n : prepared.nodes) {
            if (n != k_no_node && n >= node_count) {
                return WriteError::road_node_beyond_count;
            }
        }
    }
    if (object.kind != ObjectKind::point) {
        split_long_steps(prepared);
        // Checked after the cutting, which can push an object over the limit that its own vertices
        // kept.
        if (prepared.points.size() > k_max_vertices) {
            return WriteError::too_many_vertices;
        }
    }
    return WriteError::none;
}

// What preparing one subdivision finds beside the subdivision itself, merged
// over the map in any order.
struct SubdivisionFindings {
    WriteError error = WriteError::none;
    StepRange steps;
    std::optional<MapBounds> extent;
};

// The rectangle is the extent of the subdivision's vertices in level units.
// Labels are left to the caller, which numbers them in the order of the file.
WriteError prepare_subdivision(const std::vector<MapObject>& objects, int bits, bool road_level,
                               std::uint32_t node_count, SubdivisionFindings& found,
                               PreparedSubdivision& sub) {
    StepRange& steps = found.steps;
    std::int64_t lo_x = std::numeric_limits<std::int64_t>::max();
    std::int64_t lo_y = lo_x;
    std::int64_t hi_x = std::numeric_limits<std::int64_t>::min();
    std::int64_t hi_y = hi_x;
    for (const MapObject& object : objects) {
        PreparedObject p;
        if (const WriteError e =
                prepare_object(object, bits, road_level, node_count, found.extent, p);
            e != WriteError::none) {
            return e;
        }
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            lo_x = std::min(lo_x, p.points[i].x);
            hi_x = std::max(hi_x, p.points[i].x);
            lo_y = std::min(lo_y, p.points[i].y);
            hi_y = std::max(hi_y, p.points[i].y);
            if (i > 0) {
                // Measured on the cut points, so the bias fits the steps between the stored
                // points. A point object has no step.
                steps.add(p.points[i - 1], p.points[i]);
            }
        }
        const std::size_t slot = data_slot(p.kind);
        // Recorded before the push, when the size of the list is the index the object is about to
        // get. For a polygon, a point and a polygon, the second polygon gets index 1.
        sub.places.push_back({slot, sub.kinds[slot].size()});
        sub.kinds[slot].push_back(std::move(p));
    }
    // An empty subdivision keeps its zeros; subtracting the untouched start values would overflow.
    if (!objects.empty()) {
        sub.x = lo_x;
        sub.y = lo_y;
        sub.width = hi_x - lo_x;
        sub.height = hi_y - lo_y;
    }
    if (sub.width > k_max_rectangle_side || sub.height > k_max_rectangle_side) {
        return WriteError::subdivision_too_wide;
    }
    constexpr std::int64_t k_lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t k_highest = std::numeric_limits<std::int32_t>::max();
    if (sub.x < k_lowest || sub.x > k_highest || sub.y < k_lowest || sub.y > k_highest) {
        return WriteError::subdivision_corner_out_of_range;
    }
    // The check above keeps both sides within 0 to 65535, so the casts lose nothing. No start lies
    // further from the corner than the full side: a width of 300 needs 9 bits.
    sub.x_bits = util::bit_width(static_cast<std::uint32_t>(sub.width));
    sub.y_bits = util::bit_width(static_cast<std::uint32_t>(sub.height));
    return WriteError::none;
}

}  // namespace

// A kind missing from the table gives the table's length, one past the last place, so the table
// must list every kind an object can have.
std::size_t data_slot(ObjectKind kind) {
    const auto* const found =
        std::find(std::begin(trv::k_data_kinds), std::end(trv::k_data_kinds), kind);
    return static_cast<std::size_t>(found - std::begin(trv::k_data_kinds));
}

// The map must come in without levels, since new ones are appended but then addressed from index
// 0.
WriteError prepare_map(const std::vector<MapWriter::Level>& levels, std::uint32_t node_count,
                       std::size_t threads, PreparedMap& map) {
    map.node_count = node_count;
    // The highest number is one below the count, so 1024 nodes need 10 bits, not 11.
    map.node_bits = node_count > 0 ? util::bit_width(node_count - 1) : 0;
    struct Job {
        std::size_t level;
        std::size_t subdivision;
    };
    std::vector<Job> jobs;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        PreparedLevel& level = map.levels.emplace_back();
        level.bits = levels[l].bits;
        // Sized before the threads start, so the subdivisions do not move while the jobs write to
        // them.
        level.subdivisions.resize(levels[l].subdivisions.size());
        for (std::size_t s = 0; s < levels[l].subdivisions.size(); ++s) {
            jobs.push_back({l, s});
        }
    }
    // Subdivisions are independent of each other: they are prepared at once,
    // and what they find is merged in the order of the file afterwards.
    std::vector<SubdivisionFindings> found(jobs.size());
    util::run_parallel(jobs.size(), threads, [&](std::size_t j) {
        const std::size_t l = jobs[j].level;
        const bool road_level = l + 1 == levels.size() && node_count > 0;
        found[j].error = prepare_subdivision(levels[l].subdivisions[jobs[j].subdivision],
                                             levels[l].bits, road_level, node_count, found[j],
                                             map.levels[l].subdivisions[jobs[j].subdivision]);
    });
    StepRange steps;
    std::size_t j = 0;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        for (std::size_t s = 0; s < levels[l].subdivisions.size(); ++s, ++j) {
            const SubdivisionFindings& f = found[j];
            // The first error in file order is returned, although later jobs have run as well.
            if (f.error != WriteError::none) {
                return f.error;
            }
            steps.merge(f.steps);
            if (f.extent) {
                // Two opposite corners are enough to take in the whole rectangle.
                include(map.extent, {f.extent->west, f.extent->south});
                include(map.extent, {f.extent->east, f.extent->north});
            }
            // Label ids follow the order in which objects were added.
            const std::vector<MapObject>& objects = levels[l].subdivisions[s];
            PreparedSubdivision& sub = map.levels[l].subdivisions[s];
            // Done here and not in the jobs, where the ids would depend on which thread came
            // first. The places lead from the order of addition to the lists sorted by kind.
            for (std::size_t m = 0; m < objects.size(); ++m) {
                const ObjectPlace& place = sub.places[m];
                sub.kinds[place.slot][place.index].label = map.labels.add_use(objects[m].label);
            }
        }
        if (levels[l].subdivisions.size() > k_max_subdivisions) {
            return WriteError::too_many_subdivisions;
        }
    }
    // One bias serves all levels. If the smallest step is −120, the bias is 120, and steps of −120
    // and 30 are coded as 0 and 150. Without any step it stays 0.
    map.bias_x = -steps.min_dx;
    map.bias_y = -steps.min_dy;
    return WriteError::none;
}

}  // namespace tarvo::map::writer::detail
