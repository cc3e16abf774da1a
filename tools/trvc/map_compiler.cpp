#include "trvc/map_compiler.h"

#include <algorithm>
#include <numeric>

#include "trvc/geometry.h"
#include "trvc/label_pieces.h"
#include "trvc/road_network.h"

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
// Labelled lines are cut into pieces of at least this many level units
// (about 75 m at the street level), so that each piece can carry the label.
constexpr std::int64_t k_label_piece_units = 128;

struct LevelObject {
    MapObject object;
    std::size_t feature = 0;
    std::size_t first_vertex = 0;  // range of source vertices a road piece covers
    std::size_t last_vertex = 0;
    Extent extent;
};

struct PieceRef {
    std::size_t first_vertex;
    std::size_t last_vertex;
    ObjectRef ref;
};

MapPoint snap_point(MapPoint p, int shift) {
    return snap({p}, shift).front();
}

class LevelBuilder {
  public:
    LevelBuilder(const SourceData& data, RoadNetwork& network, int bits, bool finest)
        : data_(data),
          network_(network),
          bits_(bits),
          shift_(31 - bits),
          finest_(finest),
          unit_(std::int64_t{1} << shift_),
          limit_(k_extent_units << shift_) {}

    std::vector<LevelObject> build() {
        for (std::size_t k = 0; k < data_.features.size(); ++k) {
            const Feature& f = data_.features[k];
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
        // Simplify between road nodes so that every node keeps its vertex.
        std::vector<bool> keep(f.points.size(), false);
        const double tolerance = static_cast<double>(unit_) * (finest_ ? 1.0 : 1.5);
        std::size_t start = 0;
        for (std::size_t i = 1; i < f.points.size(); ++i) {
            if (i + 1 == f.points.size() || (road && nodes[i] != k_not_a_node)) {
                simplify_range(f.points, start, i, tolerance, keep);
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
                        nodes[kept[cut]] = network_.node_count++;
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
        if (whole.width() <= limit_ && whole.height() <= limit_) {
            add_ring(k, f, f.points);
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
                const std::vector<MapPoint> piece = clip_ring(f.points, cell);
                if (!piece.empty()) {
                    add_ring(k, f, piece);
                }
            }
        }
    }

    void add_ring(std::size_t k, const Feature& f, const std::vector<MapPoint>& ring) {
        std::vector<bool> keep(ring.size(), false);
        const double tolerance = static_cast<double>(unit_) * (finest_ ? 1.0 : 1.5);
        simplify_range(ring, 0, ring.size() - 1, tolerance, keep);
        std::vector<MapPoint> kept;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            if (keep[i]) {
                kept.push_back(ring[i]);
            }
        }
        std::vector<MapPoint> snapped = snap(kept, shift_);
        if (snapped.size() > 1 && snapped.front() == snapped.back()) {
            snapped.pop_back();  // polygons close by themselves
        }
        if (snapped.size() < 3) {
            return;
        }
        for (std::size_t a = 0; a < snapped.size(); a += k_max_vertices) {
            // Very long rings are rare; they are split into fans sharing the first vertex.
            LevelObject o;
            o.object.kind = ObjectKind::polygon;
            o.object.type = f.type;
            o.object.label = a == 0 ? f.label : std::u16string{};
            if (a > 0) {
                o.object.vertices.push_back(snapped.front());
                o.object.vertices.push_back(snapped[a - 1]);
            }
            const std::size_t b = std::min(snapped.size(), a + k_max_vertices);
            o.object.vertices.insert(o.object.vertices.end(),
                                     snapped.begin() + static_cast<std::ptrdiff_t>(a),
                                     snapped.begin() + static_cast<std::ptrdiff_t>(b));
            o.feature = k;
            o.extent = extent_of(o.object.vertices);
            if (o.object.vertices.size() >= 3) {
                objects_.push_back(std::move(o));
            }
        }
    }

    const SourceData& data_;
    RoadNetwork& network_;
    int bits_;
    int shift_;
    bool finest_;
    std::int64_t unit_;
    std::int64_t limit_;
    std::vector<LevelObject> objects_;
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

}  // namespace

CompileResult compile_map(const SourceData& data, const CompileOptions& options,
                          const ProgressFn& progress) {
    CompileResult result;
    RoadNetwork network = number_road_nodes(data);
    Extent all;
    for (const Feature& f : data.features) {
        for (MapPoint p : f.points) {
            all.add(p);
        }
    }
    map::writer::MapInfo info = options.info;
    if (info.most_detailed_bits == 0) {
        info.most_detailed_bits = 29;  // the map is fit for the closest zoom steps
    }
    const std::size_t finest_level = options.level_bits.size() - 1;
    // Every level's objects first: coarse levels that would stay empty are
    // left out, so the map's zoom range ends where it still shows something.
    std::vector<std::vector<LevelObject>> level_objects(options.level_bits.size());
    for (std::size_t l = 0; l < options.level_bits.size(); ++l) {
        if (progress) {
            progress("levels", l + 1);
        }
        LevelBuilder builder(data, network, options.level_bits[l], l == finest_level);
        level_objects[l] = builder.build();
    }
    std::size_t first_level = 0;
    while (first_level < finest_level && level_objects[first_level].empty()) {
        ++first_level;
    }
    info.least_detailed_bits = static_cast<std::uint16_t>(options.level_bits[first_level]);
    MapWriter writer(info);
    std::vector<std::vector<PieceRef>> pieces(data.features.size());
    for (std::size_t l = first_level; l < options.level_bits.size(); ++l) {
        const int bits = options.level_bits[l];
        const bool finest = l == finest_level;
        std::vector<LevelObject>& objects = level_objects[l];
        const std::uint32_t level = writer.add_level(bits);
        LevelSummary summary{bits, 0, objects.size()};
        if (!objects.empty() && !all.empty()) {
            const int shift = 31 - bits;
            const std::int64_t limit = k_extent_units << shift;
            std::int64_t size = std::max(all.width(), all.height()) + 1;
            std::int64_t cell = std::int64_t{1} << shift;
            while (cell < size) {
                cell *= 2;
            }
            std::vector<std::size_t> members(objects.size());
            std::iota(members.begin(), members.end(), 0);
            std::vector<std::vector<std::size_t>> leaves;
            split_cells(objects, std::move(members), all.west, all.south, cell,
                        options.objects_per_subdivision, limit, std::int64_t{256} << shift, leaves);
            for (const auto& leaf : leaves) {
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
            summary.subdivisions = leaves.size();
        }
        result.levels.push_back(summary);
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
        result.too_big = written.error.find("16 MB") != std::string::npos ||
                         written.error.find("65535 subdivisions") != std::string::npos;
        return result;
    }
    result.bytes = std::move(written.bytes);
    result.ok = true;
    return result;
}

}  // namespace tarvo::trvc
