#include "trvc/map_compiler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

#include "trvc/coastline.h"
#include "trvc/geometry.h"
#include "trvc/label_pieces.h"
#include "trvc/road_network.h"
#include "util/parallel.h"

namespace tarvo::trvc {
namespace {

using map::writer::MapObject;
using map::writer::MapWriter;
using map::writer::ObjectKind;
using map::writer::ObjectRef;
using map::writer::RoadData;

// Objects and subdivisions stay within this many level units, so that a
// subdivision (its cell plus objects reaching out of it) keeps within the
// 16-bit extents of the format.
constexpr std::int64_t k_extent_units = 16384;
constexpr std::size_t k_max_vertices = 2000;
// Above the finest level, the points that first appear at a level are
// thinned to one in every square of this many level units: 40 to 90 pixels
// at the zoom steps that show the level.
constexpr std::int64_t k_point_cell_units = 48;

// Settlements and the names of regions are what a coarse level is there for:
// only the other points are thinned.
struct TypeRange {
    std::uint16_t first;
    std::uint16_t last;
};
constexpr TypeRange k_place_names[] = {
    {0x0100, 0x11FF}, {0x1400, 0x153F}, {0x1E00, 0x1E3F}, {0x2800, 0x283F}};

bool names_a_place(std::uint16_t type) {
    return std::any_of(std::begin(k_place_names), std::end(k_place_names),
                       [&](const TypeRange& r) { return type >= r.first && type <= r.last; });
}

// The input's features followed by the sea made from its coastline.
class FeatureList {
  public:
    FeatureList(const std::vector<Feature>& input, const std::vector<Feature>& sea)
        : input_(input), sea_(sea) {}
    std::size_t size() const { return input_.size() + sea_.size(); }
    const Feature& operator[](std::size_t k) const {
        return k < input_.size() ? input_[k] : sea_[k - input_.size()];
    }

  private:
    const std::vector<Feature>& input_;
    const std::vector<Feature>& sea_;
};

// What an area covers once its holes are taken out, in square map units.
double net_area(const Feature& f) {
    double area = std::abs(ring_area(f.points));
    for (const auto& hole : f.holes) {
        area -= std::abs(ring_area(hole));
    }
    return std::max(area, 0.0);
}

// Labelled lines are cut into pieces of at least this many level units
// (about 75 m at the street level), so that each piece can carry the label.
constexpr std::int64_t k_label_piece_units = 128;

struct LevelObject {
    MapObject object;
    std::size_t feature = 0;
    std::size_t first_vertex = 0;  // range of source vertices a road piece covers
    std::size_t last_vertex = 0;
    Extent extent;
    double area = 0;  // polygons: the net area of the whole feature
};

// Areas are drawn in the order written, so the larger go first and the
// smaller paint over them; equal areas keep the order of the input.
bool drawn_before(const LevelObject& a, const LevelObject& b) {
    if (a.area != b.area) {
        return a.area > b.area;
    }
    return a.feature < b.feature;
}

// Areas within a factor of two in width (four in area) share a class; each gets
// subdivisions of its own, the larger classes before the smaller.
int size_class(double area) {
    return static_cast<int>(std::floor(std::log2(std::max(area, 1.0)) / 2.0));
}

struct PieceRef {
    std::size_t first_vertex;
    std::size_t last_vertex;
    ObjectRef ref;
};

// Features are turned into the objects of a level in runs of this many, on
// as many threads as there are; the runs are joined in the order of the input.
constexpr std::size_t k_features_per_run = 2048;

// Road nodes added while a run is built get numbers from here on; once every
// run is done they are renumbered after the nodes of the source, in the order
// of the input, so the numbers do not depend on which run finished first.
constexpr std::uint32_t k_first_added_node = 0x80000000;

MapPoint snap_point(MapPoint p, int shift) {
    return snap({p}, shift).front();
}

class LevelBuilder {
  public:
    LevelBuilder(const FeatureList& features, const std::vector<double>& areas,
                 RoadNetwork& network, int bits, bool finest)
        : features_(features),
          areas_(areas),
          network_(network),
          bits_(bits),
          shift_(31 - bits),
          finest_(finest),
          unit_(std::int64_t{1} << shift_),
          limit_(k_extent_units << shift_) {}

    // The objects of features [first, last), before the points are thinned.
    std::vector<LevelObject> build(std::size_t first, std::size_t last) {
        for (std::size_t k = first; k < last; ++k) {
            const Feature& f = features_[k];
            if (f.coarsest_bits > bits_ && !finest_) {
                continue;
            }
            switch (f.geometry) {
                case Geometry::point:
                    add_point(k, f);
                    break;
                case Geometry::line:
                    add_line(k, f);
                    break;
                case Geometry::area:
                    add_area(k, f);
                    break;
            }
        }
        return std::move(objects_);
    }

    // Road nodes this builder added where a road had to be cut between
    // nodes; they are numbered k_first_added_node onwards until renumbered.
    std::uint32_t added_nodes() const { return added_nodes_; }

    // Above the finest level, the points of a whole level thinned.
    void thin(std::vector<LevelObject>& objects) {
        if (!finest_) {
            objects_ = std::move(objects);
            thin_points();
            objects = std::move(objects_);
        }
    }

  private:
    void add_point(std::size_t k, const Feature& f) {
        LevelObject o;
        o.object = {ObjectKind::point, f.type, f.label, {snap_point(f.points.front(), shift_)}, {}};
        o.feature = k;
        o.extent = extent_of(o.object.vertices);
        objects_.push_back(std::move(o));
    }

    void add_line(std::size_t k, const Feature& f) {
        const bool road = finest_ && f.road;
        std::vector<std::uint32_t> none;
        std::vector<std::uint32_t>& nodes = road ? network_.vertex_nodes[k] : none;
        // Simplify between road nodes so that every node keeps its vertex,
        // and so do the vertices put into long segments.
        std::vector<bool> keep(f.points.size(), false);
        const double tolerance = static_cast<double>(unit_) * (finest_ ? 1.0 : 1.5);
        std::size_t start = 0;
        for (std::size_t i = 1; i < f.points.size(); ++i) {
            if (i + 1 == f.points.size() ||
                (road && (nodes[i] != k_not_a_node || is_inserted_vertex(f.nodes[i])))) {
                // Roads are cut only at their vertices: none of their
                // segments may outgrow a piece, with room for snapping.
                simplify_range(f.points, start, i, tolerance, keep,
                               road ? limit_ - (std::int64_t{2} << shift_) : 0);
                start = i;
            }
        }
        std::vector<std::size_t> kept;
        std::vector<MapPoint> snapped;
        for (std::size_t i = 0; i < f.points.size(); ++i) {
            if (!keep[i]) {
                continue;
            }
            const MapPoint p = snap_point(f.points[i], shift_);
            const bool node = road && nodes[i] != k_not_a_node;
            if (!snapped.empty() && snapped.back() == p && !node && i + 1 != f.points.size()) {
                continue;
            }
            kept.push_back(i);
            snapped.push_back(p);
        }
        if (!finest_) {
            const Extent e = extent_of(snapped);
            if (e.width() < 2 * unit_ && e.height() < 2 * unit_) {
                return;  // smaller than the level can show
            }
        }
        if (!road) {
            split_long_segments(kept, snapped);
        }
        const std::vector<bool> label_ends =
            label_ends_of(f, kept, snapped, road ? &nodes : nullptr);
        // Pieces within the extent limit; a road is cut only at a road node,
        // which becomes a node of the network when it was none.
        std::size_t piece_start = 0;
        std::size_t last_node = SIZE_MAX;
        Extent extent;
        extent.add(snapped.front());
        for (std::size_t j = 1; j < snapped.size(); ++j) {
            Extent grown = extent;
            grown.add(snapped[j]);
            if (grown.width() > limit_ || grown.height() > limit_ ||
                j - piece_start + 1 > k_max_vertices) {
                std::size_t cut = j - 1;
                if (road) {
                    if (last_node != SIZE_MAX && last_node > piece_start) {
                        cut = last_node;
                    } else if (nodes[kept[cut]] == k_not_a_node) {
                        nodes[kept[cut]] = k_first_added_node + added_nodes_++;
                    }
                }
                if (cut > piece_start) {
                    emit_piece(k, f, kept, snapped, piece_start, cut, road);
                    piece_start = cut;
                }
                extent = Extent{};
                for (std::size_t m = piece_start; m <= j; ++m) {
                    extent.add(snapped[m]);
                }
            } else {
                extent = grown;
            }
            if (road && nodes[kept[j]] != k_not_a_node) {
                last_node = j;
            }
            if (label_ends[j] && j > piece_start) {
                emit_piece(k, f, kept, snapped, piece_start, j, road);
                piece_start = j;
                extent = Extent{};
                extent.add(snapped[j]);
            }
        }
        if (snapped.size() - piece_start >= 2 || (snapped.size() == 1 && road)) {
            emit_piece(k, f, kept, snapped, piece_start, snapped.size() - 1, road);
        }
    }

    // A segment longer than a subdivision may reach gets vertices of its
    // own along the way, so that every piece cut from the line fits the
    // format's extents. Roads of the finest level got theirs from the source.
    void split_long_segments(std::vector<std::size_t>& kept, std::vector<MapPoint>& snapped) const {
        const std::int64_t longest = limit_;
        std::vector<std::size_t> kept_out;
        std::vector<MapPoint> out;
        for (std::size_t j = 0; j < snapped.size(); ++j) {
            if (j > 0) {
                const std::int64_t steps = steps_between(snapped[j - 1], snapped[j], longest);
                for (std::int64_t step = 1; step < steps; ++step) {
                    out.push_back(
                        snap_point(point_between(snapped[j - 1], snapped[j], step, steps), shift_));
                    kept_out.push_back(kept[j - 1]);
                }
            }
            out.push_back(snapped[j]);
            kept_out.push_back(kept[j]);
        }
        if (out.size() != snapped.size()) {
            kept = std::move(kept_out);
            snapped = std::move(out);
        }
    }

    // Labelled lines are cut for their labels: roads of the finest level at
    // their road nodes, every other line wherever a vertex is kept.
    std::vector<bool> label_ends_of(const Feature& f, const std::vector<std::size_t>& kept,
                                    const std::vector<MapPoint>& snapped,
                                    const std::vector<std::uint32_t>* road_nodes) const {
        if (f.label.empty()) {
            return std::vector<bool>(snapped.size(), false);
        }
        std::vector<bool> may_end(snapped.size(), true);
        if (road_nodes != nullptr) {
            for (std::size_t j = 0; j < snapped.size(); ++j) {
                may_end[j] = (*road_nodes)[kept[j]] != k_not_a_node;
            }
        }
        return label_piece_ends(snapped, may_end, static_cast<double>(k_label_piece_units * unit_));
    }

    void emit_piece(std::size_t k, const Feature& f, const std::vector<std::size_t>& kept,
                    const std::vector<MapPoint>& snapped, std::size_t a, std::size_t b, bool road) {
        LevelObject o;
        o.object.kind = ObjectKind::polyline;
        o.object.type = f.type;
        o.object.label = f.label;
        o.object.vertices.assign(snapped.begin() + static_cast<std::ptrdiff_t>(a),
                                 snapped.begin() + static_cast<std::ptrdiff_t>(b) + 1);
        if (road) {
            RoadData r;
            r.attributes = f.one_way ? map::writer::k_one_way : 0;
            for (std::size_t m = a; m <= b; ++m) {
                const std::uint32_t n = network_.vertex_nodes[k][kept[m]];
                r.nodes.push_back(n == k_not_a_node ? map::writer::k_no_node : n);
            }
            o.object.road = std::move(r);
        }
        o.feature = k;
        o.first_vertex = kept[a];
        o.last_vertex = kept[b];
        o.extent = extent_of(o.object.vertices);
        objects_.push_back(std::move(o));
    }

    void add_area(std::size_t k, const Feature& f) {
        const Extent whole = extent_of(f.points);
        if (!finest_ && whole.width() < 3 * unit_ && whole.height() < 3 * unit_) {
            return;
        }
        const double tolerance = static_cast<double>(unit_) * (finest_ ? 1.0 : 1.5);
        RingSet rings;
        rings.outer = simplified(f.points, tolerance);
        for (const auto& hole : f.holes) {
            const Extent e = extent_of(hole);
            if (finest_ || e.width() >= 2 * unit_ || e.height() >= 2 * unit_) {
                rings.holes.push_back(simplified(hole, tolerance));
            }
        }
        bool labelled = false;
        if (whole.width() <= limit_ && whole.height() <= limit_) {
            add_pieces(k, f, std::move(rings), labelled);
            return;
        }
        // Too large for one object at this level: cut along a grid. Areas
        // have no outline, so the pieces join without a seam.
        const std::int64_t step = limit_;
        for (std::int64_t x = whole.west - (whole.west % step + step) % step; x <= whole.east;
             x += step) {
            for (std::int64_t y = whole.south - (whole.south % step + step) % step;
                 y <= whole.north; y += step) {
                Extent cell;
                cell.west = x;
                cell.south = y;
                cell.east = x + step;
                cell.north = y + step;
                RingSet part = clip_rings(rings, cell);
                if (!part.outer.empty()) {
                    add_pieces(k, f, std::move(part), labelled);
                }
            }
        }
    }

    static std::vector<MapPoint> simplified(const std::vector<MapPoint>& ring, double tolerance) {
        std::vector<bool> keep(ring.size(), false);
        simplify_range(ring, 0, ring.size() - 1, tolerance, keep);
        std::vector<MapPoint> kept;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            if (keep[i]) {
                kept.push_back(ring[i]);
            }
        }
        return kept;
    }

    // A ring on the level's grid, closed, or empty when nothing of it is left.
    std::vector<MapPoint> snapped_ring(const std::vector<MapPoint>& ring) const {
        std::vector<MapPoint> out = snap(ring, shift_);
        if (out.size() > 1 && out.front() == out.back()) {
            out.pop_back();
        }
        if (out.size() < 3) {
            return {};
        }
        out.push_back(out.front());
        return out;
    }

    void add_pieces(std::size_t k, const Feature& f, RingSet rings, bool& labelled) {
        // Long outlines are cut into pieces the renderer's buffers hold.
        for (RingSet& piece : cut_to_vertex_limit(std::move(rings), k_max_vertices, 4 * unit_)) {
            RingSet grid;
            grid.outer = snapped_ring(piece.outer);
            if (grid.outer.empty()) {
                continue;
            }
            for (const auto& hole : piece.holes) {
                std::vector<MapPoint> h = snapped_ring(hole);
                if (!h.empty()) {
                    grid.holes.push_back(std::move(h));
                }
            }
            std::vector<MapPoint> outline;
            for (MapPoint p : bridge_rings(grid)) {
                if (outline.empty() || !(outline.back() == p)) {
                    outline.push_back(p);
                }
            }
            outline.pop_back();  // polygons close by themselves
            if (outline.size() < 3) {
                continue;
            }
            LevelObject o;
            o.object.kind = ObjectKind::polygon;
            o.object.type = f.type;
            o.object.label = labelled ? std::u16string{} : f.label;
            o.object.vertices = std::move(outline);
            o.feature = k;
            o.extent = extent_of(o.object.vertices);
            o.area = areas_[k];
            objects_.push_back(std::move(o));
            labelled = true;
        }
    }

    // Places and the points shown from coarser levels on all stay and take
    // their squares; of the other points new at this level, a square keeps
    // one: of the rarest type, named before unnamed.
    void thin_points() {
        const std::int64_t cell = k_point_cell_units << shift_;
        auto square = [&](const LevelObject& o) {
            const MapPoint p = o.object.vertices.front();
            return std::pair(floor_div(p.x, cell), floor_div(p.y, cell));
        };
        std::set<std::pair<std::int64_t, std::int64_t>> taken;
        std::vector<std::size_t> newcomers;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            const LevelObject& o = objects_[i];
            if (o.object.kind != ObjectKind::point) {
                continue;
            }
            if (features_[o.feature].coarsest_bits < bits_ || names_a_place(o.object.type)) {
                taken.insert(square(o));
            } else {
                newcomers.push_back(i);
            }
        }
        // The rarer kind of point wins: a church or a museum stands out
        // where cafés and shops crowd.
        std::map<std::uint16_t, std::size_t> of_type;
        for (std::size_t i : newcomers) {
            ++of_type[objects_[i].object.type];
        }
        auto rank = [&](std::size_t i) {
            const LevelObject& o = objects_[i];
            return std::tuple(of_type[o.object.type], o.object.label.empty(), o.object.type,
                              o.feature);
        };
        std::sort(newcomers.begin(), newcomers.end(),
                  [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
        std::vector<bool> drop(objects_.size(), false);
        for (std::size_t i : newcomers) {
            drop[i] = !taken.insert(square(objects_[i])).second;
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            if (!drop[i]) {
                if (kept != i) {
                    objects_[kept] = std::move(objects_[i]);
                }
                ++kept;
            }
        }
        objects_.resize(kept);
    }

    static std::int64_t floor_div(std::int64_t v, std::int64_t d) {
        return (v >= 0 ? v : v - d + 1) / d;
    }

    const FeatureList& features_;
    const std::vector<double>& areas_;
    RoadNetwork& network_;
    int bits_;
    int shift_;
    bool finest_;
    std::int64_t unit_;
    std::int64_t limit_;
    std::vector<LevelObject> objects_;
    std::uint32_t added_nodes_ = 0;
};

// Splits a square cell into quarters until it holds few enough objects and
// is no larger than the extent limit; each non-empty leaf is a subdivision.
void split_cells(const std::vector<LevelObject>& objects, std::vector<std::size_t> members,
                 std::int64_t x, std::int64_t y, std::int64_t size, std::size_t per_cell,
                 std::int64_t limit, std::int64_t smallest,
                 std::vector<std::vector<std::size_t>>& leaves) {
    if (members.empty()) {
        return;
    }
    if ((members.size() <= per_cell && size <= limit) || size <= smallest) {
        leaves.push_back(std::move(members));
        return;
    }
    const std::int64_t half = size / 2;
    std::array<std::vector<std::size_t>, 4> quarters;
    for (std::size_t m : members) {
        const Extent& e = objects[m].extent;
        const std::int64_t cx = (e.west + e.east) / 2;
        const std::int64_t cy = (e.south + e.north) / 2;
        quarters[(cx >= x + half ? 1 : 0) + (cy >= y + half ? 2 : 0)].push_back(m);
    }
    for (int q = 0; q < 4; ++q) {
        split_cells(objects, std::move(quarters[q]), x + (q & 1) * half, y + (q >> 1) * half, half,
                    per_cell, limit, smallest, leaves);
    }
}

// The road nodes a run added get their numbers after those the network has.
void renumber_added_nodes(std::size_t first, std::size_t last, std::vector<LevelObject>& objects,
                          RoadNetwork& network) {
    const std::uint32_t base = network.node_count;
    auto renumber = [&](std::uint32_t& n) {
        if (n >= k_first_added_node && n != k_not_a_node) {
            n = base + (n - k_first_added_node);
        }
    };
    for (std::size_t k = first; k < std::min(last, network.vertex_nodes.size()); ++k) {
        std::for_each(network.vertex_nodes[k].begin(), network.vertex_nodes[k].end(), renumber);
    }
    for (LevelObject& o : objects) {
        if (o.object.road) {
            std::for_each(o.object.road->nodes.begin(), o.object.road->nodes.end(), renumber);
        }
    }
}

// The subdivisions of a level: lists of its objects, in the order written.
std::vector<std::vector<std::size_t>> lay_out_level(const std::vector<LevelObject>& objects,
                                                    int bits, const Extent& all,
                                                    std::size_t per_subdivision) {
    const int shift = 31 - bits;
    const std::int64_t limit = k_extent_units << shift;
    std::int64_t size = std::max(all.width(), all.height()) + 1;
    std::int64_t cell = std::int64_t{1} << shift;
    while (cell < size) {
        cell *= 2;
    }
    std::vector<std::size_t> areas_in_order;
    std::vector<std::size_t> others;
    for (std::size_t m = 0; m < objects.size(); ++m) {
        (objects[m].object.kind == ObjectKind::polygon ? areas_in_order : others).push_back(m);
    }
    std::stable_sort(
        areas_in_order.begin(), areas_in_order.end(),
        [&](std::size_t a, std::size_t b) { return drawn_before(objects[a], objects[b]); });
    // The renderer draws the areas of every subdivision in file
    // order: each size class is laid out on its own, so that across
    // classes the larger always come first.
    std::vector<std::vector<std::size_t>> leaves;
    auto lay_out = [&](std::vector<std::size_t> members) {
        split_cells(objects, std::move(members), all.west, all.south, cell, per_subdivision, limit,
                    std::int64_t{256} << shift, leaves);
    };
    for (std::size_t a = 0; a < areas_in_order.size();) {
        const int c = size_class(objects[areas_in_order[a]].area);
        std::size_t b = a;
        while (b < areas_in_order.size() && size_class(objects[areas_in_order[b]].area) == c) {
            ++b;
        }
        lay_out({areas_in_order.begin() + static_cast<std::ptrdiff_t>(a),
                 areas_in_order.begin() + static_cast<std::ptrdiff_t>(b)});
        a = b;
    }
    lay_out(std::move(others));
    return leaves;
}

// Roads whose segments reach further than a subdivision may at the finest
// level get vertices of their own along the way (a ferry line, a straight
// road with sparse nodes), before the road nodes are numbered: the piece
// cutting then finds a vertex to cut at, and the new vertices join no other
// road. A copy of the data is made only when some road needs it.
std::optional<SourceData> with_long_roads_split(const SourceData& data, int finest_bits) {
    const std::int64_t longest = k_extent_units << (31 - finest_bits);
    auto long_segment = [&](const Feature& f) {
        for (std::size_t i = 1; i < f.points.size(); ++i) {
            if (steps_between(f.points[i - 1], f.points[i], longest) > 1) {
                return true;
            }
        }
        return false;
    };
    if (std::none_of(data.features.begin(), data.features.end(),
                     [&](const Feature& f) { return f.road && long_segment(f); })) {
        return std::nullopt;
    }
    SourceData split = data;
    std::int64_t next_id = k_first_inserted_vertex;
    for (Feature& f : split.features) {
        if (!f.road || !long_segment(f)) {
            continue;
        }
        std::vector<MapPoint> points{f.points.front()};
        std::vector<std::int64_t> nodes{f.nodes.front()};
        for (std::size_t i = 1; i < f.points.size(); ++i) {
            const std::int64_t steps = steps_between(f.points[i - 1], f.points[i], longest);
            for (std::int64_t step = 1; step < steps; ++step) {
                points.push_back(point_between(f.points[i - 1], f.points[i], step, steps));
                nodes.push_back(next_id++);
            }
            points.push_back(f.points[i]);
            nodes.push_back(f.nodes[i]);
        }
        f.points = std::move(points);
        f.nodes = std::move(nodes);
    }
    return split;
}

}  // namespace

CompileResult compile_map(const SourceData& source, const CompileOptions& options,
                          const ProgressFn& progress) {
    const std::optional<SourceData> split =
        with_long_roads_split(source, options.level_bits.back());
    const SourceData& data = split ? *split : source;
    CompileResult result;
    RoadNetwork network = number_road_nodes(data);
    const std::vector<Feature> sea = sea_features(data);
    const FeatureList features(data.features, sea);
    std::vector<double> areas(features.size(), 0.0);
    Extent all;
    for (std::size_t k = 0; k < features.size(); ++k) {
        const Feature& f = features[k];
        for (MapPoint p : f.points) {
            all.add(p);
        }
        if (f.geometry == Geometry::area) {
            areas[k] = net_area(f);
        }
    }
    map::writer::MapInfo info = options.info;
    if (info.most_detailed_bits == 0) {
        info.most_detailed_bits = 29;  // the map is fit for the closest zoom steps
    }
    // The bounds are where the extract has data: what reaches out of its box
    // (whole ways that cross the edge, a maritime boundary) is drawn but does
    // not move the map's centre away from it.
    if (!info.bounds && !all.empty()) {
        Extent shown = data.bounds && !intersection(all, *data.bounds).empty()
                           ? intersection(all, *data.bounds)
                           : all;
        // An atlas tile covers its square, however little it holds: the
        // atlas leaves out members much smaller than the view, which would
        // drop a tile of a few features at the steps that should show them.
        if (data.sea_cell) {
            const Extent square = data.bounds && !intersection(*data.sea_cell, *data.bounds).empty()
                                      ? intersection(*data.sea_cell, *data.bounds)
                                      : *data.sea_cell;
            shown.add(
                {static_cast<std::int32_t>(square.west), static_cast<std::int32_t>(square.south)});
            shown.add(
                {static_cast<std::int32_t>(square.east), static_cast<std::int32_t>(square.north)});
        }
        info.bounds = map::writer::MapBounds{
            static_cast<std::int32_t>(shown.west), static_cast<std::int32_t>(shown.south),
            static_cast<std::int32_t>(shown.east), static_cast<std::int32_t>(shown.north)};
    }
    const std::size_t finest_level = options.level_bits.size() - 1;
    // Every level's objects first: coarse levels that would stay empty are
    // left out, so the map's zoom range ends where it still shows something.
    std::vector<std::vector<LevelObject>> level_objects(options.level_bits.size());
    if (progress) {
        progress("levels", options.level_bits.size());
    }
    // Levels are independent of each other, and so are runs of features
    // within a level: all are built at once, the finest level first as it
    // takes longest.
    struct Run {
        std::size_t level;
        std::size_t first;
        std::size_t last;
        std::vector<LevelObject> objects;
        std::uint32_t added_nodes = 0;
    };
    std::vector<Run> runs;
    for (std::size_t l = options.level_bits.size(); l-- > 0;) {
        for (std::size_t first = 0; first < features.size(); first += k_features_per_run) {
            runs.push_back({l, first, std::min(features.size(), first + k_features_per_run), {}});
        }
    }
    auto builder_of = [&](std::size_t l) {
        return LevelBuilder(features, areas, network, options.level_bits[l],
                            l == finest_level && !options.coarse_only);
    };
    util::run_parallel(runs.size(), options.level_threads, [&](std::size_t r) {
        LevelBuilder builder = builder_of(runs[r].level);
        runs[r].objects = builder.build(runs[r].first, runs[r].last);
        runs[r].added_nodes = builder.added_nodes();
    });

    // Each level is then joined from its runs, thinned and laid out into
    // subdivisions, the levels at once; the objects go to the writer in order.
    const std::size_t level_count = options.level_bits.size();
    std::vector<std::vector<std::vector<std::size_t>>> leaves(level_count);
    util::run_parallel(level_count, options.level_threads, [&](std::size_t l) {
        std::vector<LevelObject>& objects = level_objects[l];
        for (Run& run : runs) {
            if (run.level != l) {
                continue;
            }
            // Only the finest level adds road nodes, so only its thread
            // counts them.
            if (run.added_nodes != 0) {
                renumber_added_nodes(run.first, run.last, run.objects, network);
                network.node_count += run.added_nodes;
            }
            if (objects.empty()) {
                objects = std::move(run.objects);
            } else {
                objects.insert(objects.end(), std::make_move_iterator(run.objects.begin()),
                               std::make_move_iterator(run.objects.end()));
            }
            run.objects = {};
        }
        builder_of(l).thin(objects);
        if (!objects.empty() && !all.empty()) {
            leaves[l] =
                lay_out_level(objects, options.level_bits[l], all, options.objects_per_subdivision);
        }
    });
    std::size_t first_level = 0;
    while (first_level < finest_level && level_objects[first_level].empty()) {
        ++first_level;
    }
    if (info.least_detailed_bits == 0) {
        info.least_detailed_bits = static_cast<std::uint16_t>(options.level_bits[first_level]);
    }
    map::writer::WriterOptions writing;
    writing.threads = std::max<std::size_t>(options.level_threads, 1);
    MapWriter writer(info, writing);
    std::vector<std::vector<PieceRef>> pieces(data.features.size());
    for (std::size_t l = first_level; l < level_count; ++l) {
        const int bits = options.level_bits[l];
        const bool finest = l == finest_level && !options.coarse_only;
        std::vector<LevelObject>& objects = level_objects[l];
        const std::uint32_t level = writer.add_level(bits);
        for (const auto& leaf : leaves[l]) {
            const std::uint32_t sub = writer.add_subdivision(level);
            for (std::size_t m : leaf) {
                LevelObject& o = objects[m];
                const bool road = o.object.road.has_value();
                const ObjectRef ref = writer.add_object(level, sub, std::move(o.object));
                if (finest && road) {
                    pieces[o.feature].push_back({o.first_vertex, o.last_vertex, ref});
                }
            }
        }
        result.levels.push_back({bits, leaves[l].size(), objects.size()});
    }

    writer.set_road_node_count(network.node_count);
    RestrictionCount counted;
    const std::vector<NodeRestriction> restrictions =
        translate_restrictions(data, network, counted);
    auto piece_of = [&](std::size_t feature, std::size_t a, std::size_t b, ObjectRef& out) {
        const std::size_t lo = std::min(a, b);
        const std::size_t hi = std::max(a, b);
        for (const PieceRef& p : pieces[feature]) {
            if (p.first_vertex <= lo && hi <= p.last_vertex) {
                out = p.ref;
                return true;
            }
        }
        return false;
    };
    for (const NodeRestriction& r : restrictions) {
        ObjectRef from, to;
        if (piece_of(r.from_feature, r.from_vertex, r.from_via_vertex, from) &&
            piece_of(r.to_feature, r.to_vertex, r.to_via_vertex, to)) {
            writer.add_restriction({r.from_node, r.via_node, r.to_node, from, to});
            ++result.restrictions;
        }
    }
    result.road_nodes = network.node_count;
    result.restriction_relations = counted.used;
    result.skipped_restrictions = counted.skipped;
    if (progress) {
        progress("writing", 0);
    }
    map::writer::WriteResult written = writer.write();
    if (!written.ok) {
        result.error = written.error;
        result.too_big = map::writer::too_big_for_one_file(written.error_kind);
        return result;
    }
    result.bytes = std::move(written.bytes);
    result.ok = true;
    return result;
}

}  // namespace tarvo::trvc
