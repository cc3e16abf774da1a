/*
 * Reads one kind of object from one level of a compiled map, in file order, and measures how the
 * resulting areas cover each other. drawn_objects and level_at_zoom each open the map themselves,
 * while the geometry functions work on plain outlines and share no state. hidden_share takes list
 * order as painting order, so its input must stay in the order drawn_objects returns. Outlines
 * close by themselves: the loops over edges join the last vertex to the first.
 */
#include "drawn_objects.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "map/object_walk.h"
#include "map/open_map.h"
#include "map/subdivision_walk.h"
#include "map/trv_map.h"
#include "map/zoom_table.h"
#include "platform/text.h"

namespace tarvo::trvc::testing {
namespace {

// Starts inside out, so the first point sets all four sides and the box of an empty outline
// contains nothing. Points on the border count as inside.
struct Box {
    double west = INFINITY, south = INFINITY, east = -INFINITY, north = -INFINITY;
    bool contains(double x, double y) const {
        return x >= west && x <= east && y >= south && y <= north;
    }
};

Box box_of(const std::vector<map::MapPoint>& outline) {
    Box b;
    for (const map::MapPoint& p : outline) {
        b.west = std::min<double>(b.west, p.x);
        b.east = std::max<double>(b.east, p.x);
        b.south = std::min<double>(b.south, p.y);
        b.north = std::max<double>(b.north, p.y);
    }
    return b;
}

// A point the outline surely encloses: the middle of the widest run of a
// line across its middle. Vertices lie on whole map units, the line between.
std::optional<std::pair<double, double>> inner_point(const std::vector<map::MapPoint>& outline) {
    const Box b = box_of(outline);
    // The added half keeps the line off every vertex: from 10 to 14 it runs at 12.5. An outline
    // with no height gets no crossings and so no point.
    const double y = std::floor((b.south + b.north) / 2) + 0.5;
    std::vector<double> crossings;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const map::MapPoint a = outline[i];
        const map::MapPoint c = outline[j];
        // Passes just for edges with ends on different sides of the line, so the division below
        // never sees a height of zero.
        if ((a.y > y) != (c.y > y)) {
            crossings.push_back(a.x + (y - a.y) * (static_cast<double>(c.x) - a.x) /
                                          (static_cast<double>(c.y) - a.y));
        }
    }
    std::sort(crossings.begin(), crossings.end());
    double widest = 0;
    std::optional<std::pair<double, double>> best;
    // Sorted crossings pair up as entry and exit. With 2, 5, 9 and 20 the inside runs are 2 to 5
    // and 9 to 20; the second is wider and gives x = 14.5. Runs of zero width never win, so the
    // result can stay empty.
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
        if (crossings[k + 1] - crossings[k] > widest) {
            widest = crossings[k + 1] - crossings[k];
            best = std::pair((crossings[k] + crossings[k + 1]) / 2, y);
        }
    }
    return best;
}

}  // namespace

// Returns all objects of the level or none: a map that does not open, a level that cannot be had
// or damage met on the way gives an empty list, never a partial one. A negative level_index picks
// the last level.
std::vector<DrawnObject> drawn_objects(const std::string& map_path, map::ObjectKind kind,
                                       int level_index) {
    const map::MapFilePtr file =
        map::open_map_file(platform::from_utf8(map_path), map::Reporting::off);
    // dynamic_cast passes a null pointer through, so the test below covers both no file and a map
    // of another class.
    auto* trv = dynamic_cast<map::TrvMap*>(file.get());
    if (trv == nullptr || trv->level_count() == 0) {
        return {};
    }
    const std::size_t l =
        level_index < 0 ? trv->level_count() - 1 : static_cast<std::size_t>(level_index);
    const auto level = trv->level(l);
    if (!level) {
        return {};
    }
    std::vector<DrawnObject> out;
    map::SubdivisionWalk subdivisions(*trv, *level);
    while (const auto sub = subdivisions.next()) {
        map::ObjectWalk walk(*trv, *level, *sub, kind);
        map::WalkStep step;
        while ((step = walk.next()) == map::WalkStep::object) {
            const map::MapObject& o = walk.object();
            // The vertices are copied out because the map file is closed when this function
            // returns.
            out.push_back({o.type, {o.vertices.begin(), o.vertices.end()}});
        }
        if (step == map::WalkStep::damaged) {
            return {};
        }
    }
    // The loop above ends the same way after the last subdivision and at a damaged one, so damage
    // has to be asked for here.
    return subdivisions.damaged() ? std::vector<DrawnObject>{} : out;
}

// Gives the level the map chooses for the detail that zoom step requires, or -1 when the file is
// not open as a TrvMap.
int level_at_zoom(const std::string& map_path, int zoom_step) {
    const map::MapFilePtr file =
        map::open_map_file(platform::from_utf8(map_path), map::Reporting::off);
    auto* trv = dynamic_cast<map::TrvMap*>(file.get());
    if (trv == nullptr) {
        return -1;
    }
    return static_cast<int>(trv->choose_level(map::required_level_bits(zoom_step, 0)));
}

// Counts the edges a ray to the east crosses; an odd count means inside, which also leaves holes
// out.
bool encloses(const std::vector<map::MapPoint>& outline, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const map::MapPoint a = outline[i];
        const map::MapPoint c = outline[j];
        // A vertex level with y counts as below it, so a ray through a vertex is not counted
        // twice: with heights 3, 5, 8 and y = 5, just the edge from 5 to 8 crosses.
        if ((a.y > y) != (c.y > y)) {
            const double cx = a.x + (y - a.y) * (static_cast<double>(c.x) - a.x) /
                                        (static_cast<double>(c.y) - a.y);
            inside = x < cx ? !inside : inside;
        }
    }
    return inside;
}

// Each area is filled on its own, so a point in the hole of one still counts when another area
// covers it.
bool painted(const std::vector<DrawnObject>& areas, double x, double y) {
    for (const DrawnObject& a : areas) {
        if (encloses(a.vertices, x, y)) {
            return true;
        }
    }
    return false;
}

double painted_area(const std::vector<map::MapPoint>& outline) {
    // The shoelace formula: the compiler runs every hole against its outer
    // ring, so the holes count negative.
    double twice = 0;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        // Taking offsets from the first vertex keeps the products small; full map coordinates in
        // the hundreds of millions would multiply to beyond the 2^53 a double holds exactly.
        twice += (static_cast<double>(outline[j].x) - outline[0].x) *
                     (static_cast<double>(outline[i].y) - outline[0].y) -
                 (static_cast<double>(outline[i].x) - outline[0].x) *
                     (static_cast<double>(outline[j].y) - outline[0].y);
    }
    return std::abs(twice) / 2;
}

double hidden_share(const std::vector<DrawnObject>& areas) {
    if (areas.empty()) {
        return 0;
    }
    std::vector<Box> boxes;
    std::vector<double> sizes;
    for (const DrawnObject& a : areas) {
        boxes.push_back(box_of(a.vertices));
        sizes.push_back(painted_area(a.vertices));
    }
    std::size_t hidden = 0;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const auto p = inner_point(areas[i].vertices);
        // An area without an inner point is not counted as hidden but still counts in the total
        // below.
        if (!p) {
            continue;
        }
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
            // The cover must be strictly larger, so equal areas do not hide each other. The cheap
            // box test comes first to spare most outline walks, and the break counts an area once
            // however many cover it: one hidden out of four gives 0.25.
            if (sizes[j] > sizes[i] && boxes[j].contains(p->first, p->second) &&
                encloses(areas[j].vertices, p->first, p->second)) {
                ++hidden;
                break;
            }
        }
    }
    return static_cast<double>(hidden) / static_cast<double>(areas.size());
}

}  // namespace tarvo::trvc::testing
