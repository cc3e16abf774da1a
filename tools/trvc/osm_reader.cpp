/*
 * Reads an OpenStreetMap file in two passes and turns its tagged objects into features in map
 * units. The first pass sees only relations and collects turn restrictions, the levels of boundary
 * ways and the members that areas wait for. In the second, each way gets its node locations before
 * FeatureHandler makes lines of it, and the assembler hands finished areas back to the same
 * FeatureHandler. Features go to the sink or to SourceData, while coastline ways are held until
 * the pass ends and are then joined. An exception in either pass becomes an error text and a false
 * result.
 */
#include "trvc/osm_reader.h"

#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/all.hpp>
#include <osmium/index/node_locations_map.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/relations/relations_manager.hpp>
#include <osmium/tags/tags_filter.hpp>
#include <osmium/visitor.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/text.h"
#include "trvc/coastline.h"
#include "trvc/labels.h"
#include "trvc/node_locations.h"

namespace tarvo::trvc {

// A full circle is 2^31 units, so one degree is about 5965232 units and 180 degrees is 2^30, which
// leaves room in a signed 32-bit value.
std::int32_t degrees_to_map_units(double degrees) {
    return static_cast<std::int32_t>(std::llround(degrees * (2147483648.0 / 360.0)));
}

namespace {

constexpr std::size_t k_longest_label = 255;

// A missing key and an empty value both give an empty view. The view points into the tag list and
// must not outlive it.
std::string_view tag(const osmium::TagList& tags, std::string_view key) {
    for (const osmium::Tag& t : tags) {
        if (key == t.key()) {
            return t.value();
        }
    }
    return {};
}

// The first rule of the table that the tags match: each tag looks up the
// rules of its key, and a rule later than one already matched is not tried.
// None when that rule leaves the object out.
const TagRule* match(Geometry geometry, const osmium::TagList& tags) {
    const RuleIndex& index = rule_index(geometry);
    std::size_t best = SIZE_MAX;
    for (const osmium::Tag& t : tags) {
        const std::string_view value = t.value();
        if (value.empty()) {
            continue;
        }
        // Positions must come in ascending order for the break to be right. If an earlier tag
        // matched rule 7 and this key has rules 3 and 9, rule 3 is still tried and 9 ends the
        // loop.
        for (const std::uint16_t position : index.positions_of(t.key())) {
            if (position >= best) {
                break;
            }
            const TagRule& rule = index.at(position);
            // A rule with an empty value accepts any value of its key; the second condition counts
            // only when the rule names another key.
            if ((!rule.value.empty() && value != rule.value) ||
                (!rule.also_key.empty() && tag(tags, rule.also_key) != rule.also_value)) {
                continue;
            }
            best = position;
            break;
        }
    }
    // The check comes after the search on purpose: a rule that leaves objects out also hides the
    // later rules that would have matched.
    if (best == SIZE_MAX || (index.at(best).flags & k_left_out) != 0) {
        return nullptr;
    }
    return &index.at(best);
}

std::u16string name_of(const osmium::TagList& tags) {
    std::u16string name = platform::from_utf8(tag(tags, "name"));
    // The limit counts UTF-16 units, not bytes of the input.
    if (name.size() > k_longest_label) {
        name.resize(k_longest_label);
    }
    return name;
}

MapPoint to_map(const osmium::Location& location) {
    return {degrees_to_map_units(location.lon()), degrees_to_map_units(location.lat())};
}

// Reads the leading digits and stops at the first other character, so "12000 (2010)" gives 12000.
// Text without leading digits, or a number beyond 64 bits, gives 0, which callers take as unknown.
std::uint64_t population_of(const osmium::TagList& tags) {
    const std::string_view text = tag(tags, "population");
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end != text.data() ? value : 0;
}

bool implies_one_way(const osmium::TagList& tags) {
    for (const TagValue& t : one_way_tags()) {
        if (tag(tags, t.key) == t.value) {
            return true;
        }
    }
    return false;
}

// Covers the three types that boundary_for_admin_level returns; add_line uses it to keep such
// lines out of the road network.
bool is_boundary_line(std::uint16_t type) {
    return type >= 0x1C && type <= 0x1E;
}

struct BoundaryLine {
    std::uint16_t type;
    std::uint8_t bits;
};

// Level 2 is drawn from 16 bits on, levels 3 and 4 from 18, and the rest from 22. The relation
// pass lets only levels 2 to 8 through.
BoundaryLine boundary_for_admin_level(int level) {
    if (level <= 2) {
        return {0x1E, 16};
    }
    return level <= 4 ? BoundaryLine{0x1C, 18} : BoundaryLine{0x1D, 22};
}

// First pass: turn restrictions and the ways of administrative boundaries.
class RelationHandler : public osmium::handler::Handler {
  public:
    explicit RelationHandler(SourceData& out) : out_(out) {}
    // The lowest level seen for each way id. FeatureHandler holds a reference to this map, so it
    // must be complete before the second pass and outlive it.
    std::unordered_map<std::int64_t, int> admin_levels;

    void relation(const osmium::Relation& relation) {
        const osmium::TagList& tags = relation.tags();
        const std::string_view type = tag(tags, "type");
        if (type == "restriction") {
            add_restriction(relation);
        } else if (type == "boundary" && tag(tags, "boundary") == "administrative") {
            // Text that is no number leaves the level at 0, and the range check below then drops
            // the relation.
            int level = 0;
            const std::string_view text = tag(tags, "admin_level");
            std::from_chars(text.data(), text.data() + text.size(), level);
            if (level < 2 || level > 8) {
                return;
            }
            for (const osmium::RelationMember& m : relation.members()) {
                if (m.type() == osmium::item_type::way) {
                    // Neighbouring areas share their border ways, and a border can belong to
                    // several levels. The lowest number wins: a way in relations of level 4 and
                    // level 2 is kept once, as level 2.
                    auto [it, fresh] = admin_levels.try_emplace(m.ref(), level);
                    if (!fresh && level < it->second) {
                        it->second = level;
                    }
                }
            }
        }
    }

  private:
    void add_restriction(const osmium::Relation& relation) {
        std::string_view kind = tag(relation.tags(), "restriction");
        if (kind.empty()) {
            // The variant for motor cars counts only when there is no general restriction.
            kind = tag(relation.tags(), "restriction:motorcar");
        }
        if (kind.empty()) {
            return;
        }
        SourceRestriction r;
        // "only_straight_on" sets the flag, and "no_left_turn" leaves it unset.
        r.only = kind.substr(0, 5) == "only_";
        // Members are counted because a record has room for one way on each side and one node
        // between them.
        int from = 0, via = 0, to = 0;
        for (const osmium::RelationMember& m : relation.members()) {
            const std::string_view role = m.role();
            if (role == "from" && m.type() == osmium::item_type::way) {
                r.from_way = m.ref();
                ++from;
            } else if (role == "to" && m.type() == osmium::item_type::way) {
                r.to_way = m.ref();
                ++to;
            } else if (role == "via") {
                // Restrictions through a via way are not representable.
                via += m.type() == osmium::item_type::node ? 1 : 100;
                r.via_node = m.ref();
            }
        }
        // Two "from" ways, a missing "to" or two via nodes fail this test, and so does a via way,
        // which counts as 100.
        if (from == 1 && via == 1 && to == 1) {
            out_.restrictions.push_back(r);
        }
    }

    SourceData& out_;
};

// Turns nodes, ways and assembled areas into features. It keeps references to its arguments, so
// they must live as long as the handler, and it expects the ways to have their node locations
// already.
class FeatureHandler : public osmium::handler::Handler {
  public:
    FeatureHandler(SourceData& out, const std::unordered_map<std::int64_t, int>& admin_levels,
                   const ProgressFn& progress, const FeatureSink& sink)
        : out_(out), admin_levels_(admin_levels), progress_(progress), sink_(sink) {}

    void node(const osmium::Node& node) {
        tick("nodes");
        const osmium::TagList& tags = node.tags();
        const TagRule* rule = match(Geometry::point, tags);
        if (rule == nullptr || !node.location().valid()) {
            return;
        }
        add_point(*rule, tags, to_map(node.location()));
    }

    // The steps are independent: one way can add to the coastline, give a boundary line and also
    // give a line by its own tags.
    void way(const osmium::Way& way) {
        tick("ways");
        const osmium::TagList& tags = way.tags();
        if (tag(tags, "natural") == "coastline") {
            add_coastline(way);
        }
        const auto admin = admin_levels_.find(way.id());
        if (admin != admin_levels_.end()) {
            const BoundaryLine b = boundary_for_admin_level(admin->second);
            // The flags are 0 and the label is empty, so a boundary line never becomes a road,
            // even when the same way is one. The road then comes from the rule below as a feature
            // of its own.
            add_line(way, b.type, b.bits, 0, u"");
        }
        const TagRule* rule = match(Geometry::line, tags);
        // A closed way with area=yes stands for a surface, so it gives no outline here.
        if (rule == nullptr || (way.is_closed() && tag(tags, "area") == "yes")) {
            return;
        }
        std::u16string label = name_of(tags);
        // A road without a name shows its reference number instead.
        if (label.empty() && (rule->flags & k_road) != 0) {
            label = platform::from_utf8(tag(tags, "ref"));
        }
        add_line(way, rule->type, rule->coarsest_bits, rule->flags, street_label(label));
    }

    // Receives areas built from closed ways as well as from relations. Each outer ring becomes a
    // feature with its own holes, while the symbol is placed once for the whole area.
    void area(const osmium::Area& area) {
        const osmium::TagList& tags = area.tags();
        const TagRule* rule = match(Geometry::area, tags);
        // A closed highway is usually a loop such as a roundabout, not a paved surface, so it
        // needs an explicit area=yes. The symbol is still looked up without the area rule.
        if (rule != nullptr && rule->key == "highway" && tag(tags, "area") != "yes") {
            rule = nullptr;
        }
        const std::u16string name = name_of(tags);
        const TagRule* poi = symbol_of_area(area, rule != nullptr, !name.empty());
        if (rule == nullptr && poi == nullptr) {
            return;
        }
        std::vector<MapPoint> largest;
        double largest_km = -1.0;
        for (const osmium::OuterRing& ring : area.outer_rings()) {
            Feature f;
            f.geometry = Geometry::area;
            // The name stands once: with the symbol when the area has one.
            f.label = poi == nullptr ? name : std::u16string{};
            f.points = ring_points(ring);
            // A closed ring repeats its first point, so a triangle has four. Points without a
            // location were dropped before, which can make a ring too short.
            if (f.points.size() < 4) {
                continue;
            }
            for (const osmium::InnerRing& inner : area.inner_rings(ring)) {
                std::vector<MapPoint> hole = ring_points(inner);
                if (hole.size() >= 4) {
                    f.holes.push_back(std::move(hole));
                }
            }
            // The size is that of the outer ring; holes are not subtracted, so a lake with islands
            // is classed by its full outline.
            const double km = square_km(f.points);
            if (poi != nullptr && km > largest_km) {
                largest_km = km;
                largest = f.points;
            }
            // Without an area type the ring was measured only to find the place for the symbol.
            if (rule == nullptr) {
                continue;
            }
            f.type = (rule->flags & k_by_size) != 0 ? lake_type(km) : rule->type;
            f.coarsest_bits = rule->coarsest_bits;
            emit(std::move(f));
        }
        // No ring qualifies when all of them were too short, and then the symbol is left out too.
        if (poi != nullptr && !largest.empty()) {
            add_point(*poi, tags, centre_of(largest));
        }
    }

    // Filled way by way and joined by read_osm after the pass, since the pieces of one shore can
    // be anywhere in the file.
    std::vector<CoastlineWay> coastline;

  private:
    // Works for outer and inner rings alike. Nodes without a valid location are skipped here,
    // whereas add_line and add_coastline give up the whole way.
    template <class Ring>
    static std::vector<MapPoint> ring_points(const Ring& ring) {
        std::vector<MapPoint> points;
        for (const osmium::NodeRef& n : ring) {
            if (n.location().valid()) {
                points.push_back(to_map(n.location()));
            }
        }
        return points;
    }

    void add_coastline(const osmium::Way& way) {
        CoastlineWay c;
        for (const osmium::NodeRef& n : way.nodes()) {
            if (!n.location().valid()) {
                // One missing node drops the whole way, so no straight line is drawn across the
                // gap.
                return;
            }
            c.nodes.push_back(n.ref());
            c.points.push_back(to_map(n.location()));
        }
        if (c.points.size() >= 2) {
            coastline.push_back(std::move(c));
        }
    }

    // A place or business drawn as an area shows its symbol at the centre of
    // its largest ring: a named one always, one of no area type of its own (a
    // fuel station, a marina) also without a name. Boundaries never do;
    // their places have nodes of their own.
    static const TagRule* symbol_of_area(const osmium::Area& area, bool has_area_type, bool named) {
        if (!tag(area.tags(), "boundary").empty()) {
            return nullptr;
        }
        if (has_area_type && !named) {
            return nullptr;
        }
        return match(Geometry::point, area.tags());
    }

    // Reports once in 16384 objects. The counter runs on from nodes to ways, so the number given
    // with "ways" includes the nodes before them.
    void tick(const char* phase) {
        if (progress_ && (++seen_ & 0x3FFF) == 0) {
            progress_(phase, seen_);
        }
    }

    // Builds a point from its rule, then lets the tags refine type, coarsest level and label. The
    // order matters: the elevation step looks at the label before it writes the height into it.
    void add_point(const TagRule& rule, const osmium::TagList& tags, MapPoint at) {
        Feature f;
        f.geometry = Geometry::point;
        f.type = rule.type;
        f.coarsest_bits = rule.coarsest_bits;
        f.label = name_of(tags);
        f.points.push_back(at);
        // Without a usable population the settlement keeps the type and level of its rule.
        // Otherwise both are replaced, because the level follows from the new type.
        if ((rule.flags & k_by_population) != 0 && population_of(tags) > 0) {
            f.type = settlement_type(population_of(tags));
            f.coarsest_bits = settlement_bits(f.type);
        }
        if ((rule.flags & k_by_religion) != 0) {
            f.type = worship_type(tag(tags, "religion"), tag(tags, "denomination"));
        }
        if ((rule.flags & k_by_elevation) != 0) {
            if (const auto metres = parse_metres(tag(tags, "ele"))) {
                const long rounded = std::lround(*metres);
                // Must be tested before the next assignment, which can fill the label with the
                // height.
                if (f.label.empty()) {
                    f.type = 0x6300;  // an elevation spot: its number is converted as a whole
                }
                f.label = summit_label(f.label, rounded);
            }
        }
        if (f.label.empty() && rule.key == "place") {
            return;  // a place without a name shows nothing
        }
        emit(std::move(f));
    }

    // Shared by boundaries and ordinary lines. The points and node ids are filled together, so
    // entry i of one belongs to entry i of the other.
    void add_line(const osmium::Way& way, std::uint16_t type, std::uint8_t bits, std::uint8_t flags,
                  std::u16string label) {
        Feature f;
        f.geometry = Geometry::line;
        f.type = type;
        f.coarsest_bits = bits;
        f.label = std::move(label);
        f.way_id = way.id();
        for (const osmium::NodeRef& n : way.nodes()) {
            if (!n.location().valid()) {
                return;  // a way with a node outside the extract is left out
            }
            f.points.push_back(to_map(n.location()));
            f.nodes.push_back(n.ref());
        }
        if (f.points.size() < 2) {
            return;
        }
        if (!is_boundary_line(type) && (flags & k_road) != 0) {
            f.road = true;
            const std::string_view oneway = tag(way.tags(), "oneway");
            // The direction can be implied by the rule or by another tag of the way. An explicit
            // oneway=no overrides both, while yes, 1, true and -1 make the road one-way without
            // them.
            const bool by_rule = (flags & k_one_way) != 0 || implies_one_way(way.tags());
            f.one_way = oneway == "yes" || oneway == "1" || oneway == "true" || oneway == "-1" ||
                        (by_rule && oneway != "no");
            if (oneway == "-1") {
                // Stored in the direction of travel: the one-way attribute
                // always means "in vertex order".
                std::reverse(f.points.begin(), f.points.end());
                // The ids must turn together with the points, or each point would carry the id of
                // another node.
                std::reverse(f.nodes.begin(), f.nodes.end());
            }
        }
        emit(std::move(f));
    }

    // The mean of the corners, not the centre of the surface, so it leans towards finely drawn
    // stretches. The corners (0,0), (4,0), (4,2), (0,2) and the closing point give n = 4, sums 8
    // and 4, and the result (2,1). The ring needs at least two points or n is 0; the caller passes
    // four or more.
    static MapPoint centre_of(const std::vector<MapPoint>& ring) {
        // Sums of 32-bit coordinates need 64 bits; a few large ones would already overflow.
        std::int64_t x = 0, y = 0;
        const std::size_t n = ring.size() - 1;  // the closing point repeats the first
        for (std::size_t i = 0; i < n; ++i) {
            x += ring[i].x;
            y += ring[i].y;
        }
        return {static_cast<std::int32_t>(x / static_cast<std::int64_t>(n)),
                static_cast<std::int32_t>(y / static_cast<std::int64_t>(n))};
    }

    // The shoelace sum gives twice the area in square units, with a sign that depends on the
    // ring's direction, hence the absolute value. At the equator a square of one degree has sides
    // of about 111.1 km and gives about 12346 square km.
    static double square_km(const std::vector<MapPoint>& ring) {
        double twice = 0.0;
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            twice += static_cast<double>(ring[i].x) * ring[i + 1].y -
                     static_cast<double>(ring[i + 1].x) * ring[i].y;
        }
        // The Earth's circumference is taken as 40000 km, which makes a unit about 1.9 cm.
        const double metres_per_unit = 4e7 / 2147483648.0;
        // Degrees of longitude shrink with the cosine of the latitude. The first point stands for
        // the whole ring, so the result is an estimate that gets coarser for rings reaching far
        // north to south.
        const double lat = ring.front().y * (360.0 / 2147483648.0) * M_PI / 180.0;
        return std::abs(twice) / 2.0 * metres_per_unit * metres_per_unit * std::cos(lat) / 1e6;
    }

    // With a sink, features leave at once and the list in SourceData gets none of them, so memory
    // need not grow with their number.
    void emit(Feature&& f) {
        if (sink_) {
            sink_(std::move(f));
        } else {
            out_.features.push_back(std::move(f));
        }
    }

    SourceData& out_;
    const std::unordered_map<std::int64_t, int>& admin_levels_;
    const ProgressFn& progress_;
    const FeatureSink& sink_;
    std::uint64_t seen_ = 0;
};

// The node locations of the compact store for the ways after them.
class LocationsForWays : public osmium::handler::Handler {
  public:
    explicit LocationsForWays(NodeLocations& store) : store_(store) {}
    void node(const osmium::Node& node) {
        // A negative id turns into a large unsigned one. The lookup in way converts in the same
        // way, so the two still meet.
        store_.set(static_cast<std::uint64_t>(node.id()), node.location());
    }
    void way(osmium::Way& way) {
        for (osmium::NodeRef& ref : way.nodes()) {
            // Written into the way itself, so the handlers after this one see it. An id not stored
            // so far gets an undefined location, which their validity checks catch.
            ref.set_location(store_.get(static_cast<std::uint64_t>(ref.ref())));
        }
    }

  private:
    NodeLocations& store_;
};

// Decides which closed ways and relations are worth assembling. It must let through whatever
// FeatureHandler::area can use, because an area rejected here never reaches it.
osmium::TagsFilter area_filter() {
    // Each key or tag once, a tag left out where its key already matches any
    // value: the filter is asked for every closed way.
    std::set<std::string_view> any_value;
    std::set<std::pair<std::string_view, std::string_view>> tags;
    for (const TagRule& rule : rules_for(Geometry::area)) {
        // These keys are listed value by value: the key alone would also match closed roads and
        // boundaries that no area rule asks for.
        if (rule.key == "boundary" || rule.key == "highway" || rule.key == "place") {
            tags.emplace(rule.key, rule.value);
        } else {
            any_value.insert(rule.key);
        }
    }
    // Points of interest drawn as areas show their symbol. Places are left
    // to their nodes: a boundary relation tagged as a place would be
    // assembled for nothing.
    for (const TagRule& rule : rules_for(Geometry::point)) {
        if (rule.key == "place") {
            continue;
        }
        if (rule.value.empty()) {
            any_value.insert(rule.key);
        } else {
            tags.emplace(rule.key, rule.value);
        }
    }
    // Objects that match none of the rules added below are not assembled.
    osmium::TagsFilter filter{false};
    for (const std::string_view key : any_value) {
        filter.add_rule(true, osmium::TagMatcher{std::string(key)});
    }
    for (const auto& [key, value] : tags) {
        if (any_value.count(key) == 0) {
            filter.add_rule(true, osmium::TagMatcher{std::string(key), std::string(value)});
        }
    }
    return filter;
}

}  // namespace

// Lists the names that ReadOptions::node_index accepts, the compact store first and then the index
// types registered with libosmium.
std::vector<std::string> node_index_types() {
    std::vector<std::string> types =
        osmium::index::MapFactory<osmium::unsigned_object_id_type, osmium::Location>::instance()
            .map_types();
    types.insert(types.begin(), std::string(k_compact_index));
    return types;
}

// Features, restrictions and coastline are added to out as the file is read, so after a false
// result it can be partly filled.
bool read_osm(const std::string& path, SourceData& out, std::string& error,
              const ProgressFn& progress, const ReadOptions& options) {
    try {
        const osmium::io::File input{path};
        // One pass over the relations for the restrictions, the boundaries
        // and the members the areas wait for, one over everything.
        RelationHandler relations{out};
        osmium::area::Assembler::config_type config;
        osmium::area::MultipolygonManager<osmium::area::Assembler> areas{config, area_filter()};
        {
            osmium::io::Reader reader{input, osmium::osm_entity_bits::relation,
                                      osmium::io::read_meta::no};
            osmium::apply(reader, relations, areas);
            // Closing explicitly lets a late read error surface as an exception; the destructor
            // would swallow it.
            reader.close();
            // Has to follow the complete relation pass and precede the second one, in which the
            // manager looks up the members as they arrive.
            areas.prepare_for_lookup();
        }

        FeatureHandler features{out, relations.admin_levels, progress, options.sink};
        // The relations are all known from the first pass.
        osmium::io::Reader reader{input,
                                  osmium::osm_entity_bits::node | osmium::osm_entity_bits::way,
                                  osmium::io::read_meta::no};
        // The callback gets buffers of finished areas and passes them to FeatureHandler::area. It
        // refers to features, which is therefore declared first.
        auto assembled = areas.handler(
            [&features](osmium::memory::Buffer&& buffer) { osmium::apply(buffer, features); });
        if (options.node_index == k_compact_index) {
            NodeLocations store;
            LocationsForWays locations{store};
            // The order of the handlers is essential: locations fills in the way's nodes before
            // features and the area assembler read them. Nodes must also come before the ways in
            // the input, since a way is resolved when it is met.
            osmium::apply(reader, locations, features, assembled);
        } else {
            using Index =
                osmium::index::map::Map<osmium::unsigned_object_id_type, osmium::Location>;
            // An unknown index name makes create_map throw, which ends as an ordinary error below.
            const std::unique_ptr<Index> index =
                osmium::index::MapFactory<osmium::unsigned_object_id_type,
                                          osmium::Location>::instance()
                    .create_map(options.node_index);
            osmium::handler::NodeLocationsForWays<Index> locations{*index};
            // An extract usually has ways with nodes outside it. Without this call the first such
            // node would throw and end the read; with it the location stays undefined, as with the
            // compact store.
            locations.ignore_errors();
            osmium::apply(reader, locations, features, assembled);
        }
        const osmium::Box box = reader.header().box();
        reader.close();
        // A header without a box leaves the bounds as the caller had them.
        if (box.valid()) {
            Extent bounds;
            bounds.add(to_map(box.bottom_left()));
            bounds.add(to_map(box.top_right()));
            out.bounds = bounds;
        }
        out.coastline =
            std::make_shared<const std::vector<CoastlineChain>>(join_coastline(features.coastline));
        // Set to zero first, so the count covers this read alone even when out was used before.
        out.incomplete_relations = 0;
        // These relations never got all their members, as happens when an extract cuts through
        // them.
        areas.for_each_incomplete_relation(
            [&out](const osmium::relations::RelationHandle&) { ++out.incomplete_relations; });
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace tarvo::trvc
