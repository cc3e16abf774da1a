/*
 * Reads a road extract in a single pass and then settles what can only be known once every way has
 * been seen. During the pass one handler remembers node locations and writes them into the ways,
 * and the collector behind it turns car roads into ways with positions and sets turn restrictions
 * aside. Afterwards nodes are counted over the collected ways to find the junctions, and a
 * restriction is kept only if both its ways were collected and end at its via node. The file has
 * to list nodes before ways, or the ways would have no locations.
 */
#include "map/routing/osm_roads.h"

#include <algorithm>
#include <string_view>

#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/pbf_input.hpp>
#include <osmium/visitor.hpp>

namespace tarvo::map::routing::testing {

namespace {

// The full circle spans 2^31 units, so one degree is about 5965232.36 units.
constexpr double k_units_per_degree = 2147483648.0 / 360.0;

constexpr std::string_view k_car_roads[] = {
    "motorway",       "trunk",         "primary",      "secondary",
    "tertiary",       "motorway_link", "trunk_link",   "primary_link",
    "secondary_link", "tertiary_link", "unclassified", "residential",
    "living_street",  "road",          "service",      "track",
};
// Classes that are one-way unless tagged otherwise.
constexpr std::string_view k_one_way_classes[] = {"motorway", "motorway_link"};
// Junctions that are one-way unless tagged otherwise, whatever the class.
constexpr std::string_view k_one_way_junctions[] = {"roundabout", "circular"};

template <std::size_t n>
bool one_of(std::string_view value, const std::string_view (&list)[n]) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// A missing tag reads as an empty view, so callers compare without a null check. The view points
// into libosmium's buffer and must not outlive the entity.
std::string_view tag(const osmium::TagList& tags, const char* key) {
    const char* value = tags.get_value_by_key(key);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

class RoadCollector : public osmium::handler::Handler {
  public:
    explicit RoadCollector(OsmRoads& out) : out_(out) {}

    void way(const osmium::Way& way) {
        const osmium::TagList& tags = way.tags();
        const std::string_view highway = tag(tags, "highway");
        // A closed way is dropped only when tagged as an area; a plain ring such as a roundabout
        // stays.
        if (!one_of(highway, k_car_roads) || (way.is_closed() && tag(tags, "area") == "yes")) {
            return;
        }
        OsmWay road;
        road.id = way.id();
        for (const osmium::NodeRef& n : way.nodes()) {
            if (!n.location().valid()) {
                return;
            }
            out_.positions[n.ref()] = {n.location().lon() * k_units_per_degree,
                                       n.location().lat() * k_units_per_degree};
            road.nodes.push_back(n.ref());
        }
        // Later code takes front(), back() and segment i to i + 1 without checking, so each stored
        // way needs two nodes.
        if (road.nodes.size() < 2) {
            return;
        }
        const std::string_view oneway = tag(tags, "oneway");
        const bool by_class = one_of(highway, k_one_way_classes) ||
                              one_of(tag(tags, "junction"), k_one_way_junctions);
        // An untagged motorway is one-way through by_class, while oneway=no makes it two-way
        // again. The value -1 also means one-way, against the node order, hence the reversal
        // below.
        road.one_way = oneway == "yes" || oneway == "1" || oneway == "true" || oneway == "-1" ||
                       (by_class && oneway != "no");
        if (oneway == "-1") {
            std::reverse(road.nodes.begin(), road.nodes.end());
        }
        // The size before the push is the index the new way is about to get.
        out_.way_index[road.id] = out_.ways.size();
        out_.ways.push_back(std::move(road));
    }

    void relation(const osmium::Relation& relation) {
        const osmium::TagList& tags = relation.tags();
        if (tag(tags, "type") != "restriction") {
            return;
        }
        std::string_view kind = tag(tags, "restriction");
        if (kind.empty()) {
            kind = tag(tags, "restriction:motorcar");
        }
        if (kind.empty()) {
            return;
        }
        OsmRestriction r;
        r.only = kind.starts_with("only_");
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
                // A via way counts as two, so it can never give the single via the check below
                // demands.
                via += m.type() == osmium::item_type::node ? 1 : 2;
                r.via_node = m.ref();
            }
        }
        if (from == 1 && via == 1 && to == 1) {
            restrictions_.push_back(r);
        }
    }

    std::vector<OsmRestriction> restrictions_;

  private:
    OsmRoads& out_;
};

bool ends_at(const OsmRoads& roads, std::int64_t way, std::int64_t node) {
    const auto it = roads.way_index.find(way);
    if (it == roads.way_index.end()) {
        return false;
    }
    const OsmWay& w = roads.ways[it->second];
    return w.nodes.front() == node || w.nodes.back() == node;
}

}  // namespace

OsmRoads read_osm_roads(const std::string& path) {
    OsmRoads roads;
    using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
    Index index;
    osmium::handler::NodeLocationsForWays<Index> locations(index);
    RoadCollector collector(roads);
    osmium::io::Reader reader(path, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way |
                                        osmium::osm_entity_bits::relation);
    // Handlers run in argument order for each entity, so locations must stand before collector.
    osmium::apply(reader, locations, collector);
    reader.close();

    std::unordered_map<std::int64_t, int> uses;
    for (const OsmWay& w : roads.ways) {
        for (std::size_t i = 0; i < w.nodes.size(); ++i) {
            // An end counts 2 and an inner node 1, so two roads crossing mid-way give 1 + 1 = 2,
            // while a plain shape point stays at 1.
            uses[w.nodes[i]] += (i == 0 || i + 1 == w.nodes.size()) ? 2 : 1;
        }
    }
    for (const auto& [node, n] : uses) {
        roads.junction[node] = n >= 2;
    }
    for (const OsmRestriction& r : collector.restrictions_) {
        if (ends_at(roads, r.from_way, r.via_node) && ends_at(roads, r.to_way, r.via_node)) {
            roads.restrictions.push_back(r);
        }
    }
    return roads;
}

}  // namespace tarvo::map::routing::testing
