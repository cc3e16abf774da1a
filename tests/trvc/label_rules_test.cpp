// What the compiler makes of small OpenStreetMap fixtures, read back from
// the map it wrote: roundabouts driven their own way, long streets cut for
// their labels without changing a route, one label per named feature, and
// the common features that get the catalogue's nearest type.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "map/map_storage.h"
#include "map/object_walk.h"
#include "map/open_map.h"
#include "map/subdivision_walk.h"
#include "map/trv_map.h"
#include "platform/text.h"
#include "support/temp_folder.h"
#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"

namespace tarvo::trvc {
namespace {

using Tags = std::vector<std::pair<std::string, std::string>>;

// An OpenStreetMap file written in code, near 43° N.
class OsmFixture {
  public:
    // A node at a position given in metres east and north of the origin.
    std::int64_t node(double east, double north) {
        const std::int64_t id = next_id_++;
        const double lat = k_origin_lat + north / k_metres_per_degree;
        const double lon = k_origin_lon + east / (k_metres_per_degree * k_cos_lat);
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, " <node id=\"%lld\" lat=\"%.8f\" lon=\"%.8f\"/>\n",
                      static_cast<long long>(id), lat, lon);
        nodes_ += buffer;
        return id;
    }
    std::int64_t way(const std::vector<std::int64_t>& nodes, const Tags& tags) {
        const std::int64_t id = next_id_++;
        ways_ += " <way id=\"" + std::to_string(id) + "\">";
        for (const std::int64_t n : nodes) {
            ways_ += "<nd ref=\"" + std::to_string(n) + "\"/>";
        }
        ways_ += tag_text(tags) + "</way>\n";
        return id;
    }
    // Members as (type, ref, role).
    void relation(const std::vector<std::tuple<std::string, std::int64_t, std::string>>& members,
                  const Tags& tags) {
        relations_ += " <relation id=\"" + std::to_string(next_id_++) + "\">";
        for (const auto& [type, ref, role] : members) {
            relations_ += "<member type=\"" + type + "\" ref=\"" + std::to_string(ref) +
                          "\" role=\"" + role + "\"/>";
        }
        relations_ += tag_text(tags) + "</relation>\n";
    }
    // A closed ring of `corners` nodes around a centre, counter-clockwise.
    std::vector<std::int64_t> ring(double east, double north, double radius, int corners) {
        std::vector<std::int64_t> ids;
        for (int i = 0; i < corners; ++i) {
            const double a = 2 * std::numbers::pi * i / corners;
            ids.push_back(node(east + radius * std::cos(a), north + radius * std::sin(a)));
        }
        ids.push_back(ids.front());
        return ids;
    }

    std::string text() const {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n" + nodes_ +
               ways_ + relations_ + "</osm>\n";
    }

    static map::MapPoint at(double east, double north) {
        const double lat = k_origin_lat + north / k_metres_per_degree;
        const double lon = k_origin_lon + east / (k_metres_per_degree * k_cos_lat);
        return {degrees_to_map_units(lon), degrees_to_map_units(lat)};
    }

    static constexpr double k_origin_lat = 43.0;
    static constexpr double k_origin_lon = 7.0;
    static constexpr double k_metres_per_degree = 111195.0;
    static inline const double k_cos_lat = std::cos(43.0 * std::numbers::pi / 180.0);

  private:
    static std::string tag_text(const Tags& tags) {
        std::string out;
        for (const auto& [k, v] : tags) {
            out += "<tag k=\"" + k + "\" v=\"" + v + "\"/>";
        }
        return out;
    }

    std::int64_t next_id_ = 1;
    std::string nodes_;
    std::string ways_;
    std::string relations_;
};

// An object of the finest level as the map holds it.
struct Written {
    map::ObjectKind kind;
    std::uint16_t type;
    std::string label;
    std::vector<map::MapPoint> vertices;
    std::vector<std::uint32_t> nodes;
    bool one_way;
};

struct Compiled {
    SourceData data;
    CompileResult result;
    map::MapFilePtr file;
    map::TrvMap* map = nullptr;
    std::vector<Written> finest;

    std::vector<const Written*> labelled(std::string_view label) const {
        std::vector<const Written*> out;
        for (const Written& w : finest) {
            if (w.label == label) {
                out.push_back(&w);
            }
        }
        return out;
    }
};

Compiled compile(const OsmFixture& osm) {
    Compiled c;
    test::TempFolder folder;
    const std::string path = folder.file("fixture.osm");
    std::ofstream(path) << osm.text();
    std::string error;
    EXPECT_TRUE(read_osm(path, c.data, error, {})) << error;
    c.result = compile_map(c.data, CompileOptions{}, {});
    EXPECT_TRUE(c.result.ok) << c.result.error;
    c.file = map::open_map_bytes(u"fixture.trv", map::MapStorage::from_bytes(c.result.bytes));
    c.map = dynamic_cast<map::TrvMap*>(c.file.get());
    if (c.map == nullptr) {
        ADD_FAILURE() << "the compiled map does not open";
        return c;
    }
    const auto level = c.map->level(c.map->level_count() - 1);
    map::SubdivisionWalk subdivisions(*c.map, *level);
    std::u16string text;
    while (const auto sub = subdivisions.next()) {
        for (const map::ObjectKind kind :
             {map::ObjectKind::polygon, map::ObjectKind::polyline, map::ObjectKind::point}) {
            map::ObjectWalk walk(*c.map, *level, *sub, kind);
            while (walk.next() == map::WalkStep::object) {
                const map::MapObject& o = walk.object();
                text.clear();
                if (o.label_offset != map::k_no_label) {
                    c.map->get_label_text(kind, o.type, o.label_offset, {}, text);
                }
                c.finest.push_back({kind,
                                    o.type,
                                    platform::to_utf8(text),
                                    {o.vertices.begin(), o.vertices.end()},
                                    {o.nodes.begin(), o.nodes.end()},
                                    (o.road_attributes & map::k_road_one_way) != 0});
            }
        }
    }
    return c;
}

double metres(const std::vector<map::MapPoint>& route) {
    const double per_unit = OsmFixture::k_metres_per_degree * 360.0 / 2147483648.0;
    double sum = 0;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const double dx = (route[i].x - route[i - 1].x) * per_unit * OsmFixture::k_cos_lat;
        const double dy = (route[i].y - route[i - 1].y) * per_unit;
        sum += std::hypot(dx, dy);
    }
    return sum;
}

TEST(Roundabouts, AreOneWayForEveryRoadClassUnlessTaggedTwoWay) {
    struct Case {
        const char* highway;
        const char* junction;  // "" = none
        const char* oneway;    // "" = none
        std::uint16_t type;
        bool one_way;
    };
    const Case cases[] = {
        {"trunk", "roundabout", "", 0x02, true},
        {"primary", "roundabout", "", 0x03, true},
        {"residential", "roundabout", "", 0x06, true},
        {"service", "roundabout", "", 0x07, true},
        {"unclassified", "circular", "", 0x06, true},
        {"tertiary", "roundabout", "no", 0x05, false},
        {"trunk", "", "", 0x02, false},
        {"motorway", "", "", 0x01, true},
    };
    OsmFixture osm;
    std::vector<std::int64_t> ways;
    double east = 0;
    for (const Case& c : cases) {
        Tags tags = {{"highway", c.highway}};
        if (*c.junction != 0) {
            tags.emplace_back("junction", c.junction);
        }
        if (*c.oneway != 0) {
            tags.emplace_back("oneway", c.oneway);
        }
        ways.push_back(osm.way(osm.ring(east, 0, 20, 8), tags));
        east += 100;
    }
    const Compiled compiled = compile(osm);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Feature* found = nullptr;
        for (const Feature& f : compiled.data.features) {
            found = f.way_id == ways[i] ? &f : found;
        }
        ASSERT_NE(found, nullptr) << c.highway << " " << c.junction;
        // The ring is drawn and shown like its road class.
        EXPECT_EQ(found->type, c.type) << c.highway << " " << c.junction;
        EXPECT_TRUE(found->road);
        EXPECT_EQ(found->one_way, c.one_way) << c.highway << " " << c.junction << " " << c.oneway;
    }
}

TEST(Roundabouts, ATrunkRoundaboutIsDrivenItsOwnWay) {
    // A ring of 40 m radius, drawn counter-clockwise, with two roads in.
    for (const bool two_way : {false, true}) {
        OsmFixture osm;
        const std::vector<std::int64_t> ring = osm.ring(0, 0, 40, 12);
        Tags tags = {{"highway", "trunk"}, {"junction", "roundabout"}, {"ref", "CG-2a"}};
        if (two_way) {
            tags.emplace_back("oneway", "no");
        }
        osm.way(ring, tags);
        osm.way({osm.node(-200, 0), ring[6]}, {{"highway", "trunk"}});
        osm.way({ring[0], osm.node(200, 0)}, {{"highway", "trunk"}});
        const Compiled compiled = compile(osm);
        ASSERT_NE(compiled.map, nullptr);
        // From just past the east entry, counter-clockwise, to just before it.
        const double a = 2 * std::numbers::pi / 12;
        const map::MapPoint from = OsmFixture::at(40 * std::cos(a * 0.2), 40 * std::sin(a * 0.2));
        const map::MapPoint to = OsmFixture::at(40 * std::cos(-a * 0.2), 40 * std::sin(-a * 0.2));
        std::vector<map::MapPoint> route;
        ASSERT_TRUE(compiled.map->find_route(from, to, route));
        const double length = metres(route);
        const double ring_length = 12 * 2 * 40 * std::sin(a / 2);
        if (two_way) {
            EXPECT_LT(length, 0.1 * ring_length) << "the short way against the ring's direction";
        } else {
            EXPECT_GT(length, 0.9 * ring_length) << "once round in the ring's direction";
        }
    }
}

// A named street of 500 m running east, crossed every 100 m by unnamed side
// streets and split in two ways at the second junction, where the left turn
// north is forbidden; a street parallel to it, 80 m north, gives the ways
// round.
OsmFixture long_street(bool named) {
    OsmFixture osm;
    std::vector<std::int64_t> street;
    // A slight zigzag keeps the vertices between the junctions.
    for (int i = 0; i <= 25; ++i) {
        street.push_back(osm.node(i * 20.0, i % 2 == 0 ? -2.0 : 2.0));
    }
    std::vector<std::int64_t> north;
    std::int64_t middle_north = 0;
    for (int i = 1; i <= 4; ++i) {
        north.push_back(osm.node(i * 100.0, 80));
        const std::int64_t side = osm.way({street[static_cast<std::size_t>(i) * 5], north.back()},
                                          {{"highway", "residential"}});
        middle_north = i == 2 ? side : middle_north;
        osm.way({street[static_cast<std::size_t>(i) * 5], osm.node(i * 100.0, -80)},
                {{"highway", "residential"}});
    }
    osm.way(north, {{"highway", "residential"}});
    Tags tags = {{"highway", "residential"}};
    if (named) {
        tags.emplace_back("name", "Long Street");
    }
    const std::vector<std::int64_t> west(street.begin(), street.begin() + 11);
    const std::vector<std::int64_t> east(street.begin() + 10, street.end());
    const std::int64_t west_way = osm.way(west, tags);
    osm.way(east, tags);
    osm.relation(
        {{"way", west_way, "from"}, {"node", street[10], "via"}, {"way", middle_north, "to"}},
        {{"type", "restriction"}, {"restriction", "no_left_turn"}});
    return osm;
}

TEST(LongStreets, EveryPieceCarriesTheLabelAndRoutesStayTheSame) {
    const Compiled named = compile(long_street(true));
    const Compiled unnamed = compile(long_street(false));
    ASSERT_NE(named.map, nullptr);
    ASSERT_NE(unnamed.map, nullptr);

    const std::vector<const Written*> pieces = named.labelled("Long Street");
    // Cut at every junction, 100 m apart: five pieces, each with the label.
    ASSERT_EQ(pieces.size(), 5u);
    for (const Written* p : pieces) {
        EXPECT_EQ(p->kind, map::ObjectKind::polyline);
        ASSERT_EQ(p->nodes.size(), p->vertices.size());
        EXPECT_NE(p->nodes.front(), map::k_no_node) << "a piece starts at a road node";
        EXPECT_NE(p->nodes.back(), map::k_no_node) << "a piece ends at a road node";
    }
    // The road network is the one of the uncut street.
    EXPECT_EQ(named.result.road_nodes, unnamed.result.road_nodes);
    EXPECT_EQ(named.result.restrictions, unnamed.result.restrictions);
    EXPECT_EQ(named.result.restrictions, 1u);

    struct Leg {
        map::MapPoint from;
        map::MapPoint to;
    };
    const Leg legs[] = {
        {OsmFixture::at(10, 0), OsmFixture::at(490, 0)},      // along the whole street
        {OsmFixture::at(150, 0), OsmFixture::at(200, 30)},    // the forbidden left turn
        {OsmFixture::at(300, -50), OsmFixture::at(100, 50)},  // across it
    };
    for (const Leg& leg : legs) {
        std::vector<map::MapPoint> cut_route;
        std::vector<map::MapPoint> whole_route;
        ASSERT_TRUE(named.map->find_route(leg.from, leg.to, cut_route));
        ASSERT_TRUE(unnamed.map->find_route(leg.from, leg.to, whole_route));
        EXPECT_EQ(cut_route, whole_route);
    }
    // The forbidden turn is still forbidden on the cut street: the way goes
    // round by the parallel street, well over the 70 m of the direct turn.
    std::vector<map::MapPoint> route;
    ASSERT_TRUE(named.map->find_route(legs[1].from, legs[1].to, route));
    EXPECT_GT(metres(route), 200.0);
}

// A straight ferry crossing of 44 km and a straight road of as much between
// two nodes reach further than a subdivision may: they are cut into pieces
// that fit, and the road still routes from end to end.
TEST(LongSegments, AFerryAndARoadOf44KmCompile) {
    OsmFixture osm;
    const std::int64_t pier = osm.node(0, 0);
    const std::int64_t far_pier = osm.node(44000, 0);
    osm.way({pier, far_pier}, {{"route", "ferry"}, {"name", "Long Ferry"}});
    const std::int64_t start = osm.node(0, 1000);
    const std::int64_t end = osm.node(44000, 1000);
    osm.way({start, end}, {{"highway", "primary"}});
    osm.way({end, osm.node(44100, 1100)}, {{"highway", "residential"}});
    const Compiled c = compile(osm);
    ASSERT_NE(c.map, nullptr);

    auto reach = [](const std::vector<const Written*>& pieces) {
        std::int64_t west = INT64_MAX;
        std::int64_t east = INT64_MIN;
        for (const Written* p : pieces) {
            const auto [low, high] =
                std::minmax_element(p->vertices.begin(), p->vertices.end(),
                                    [](map::MapPoint a, map::MapPoint b) { return a.x < b.x; });
            EXPECT_LE(high->x - low->x, 65535 << 5) << "a piece wider than a subdivision";
            west = std::min<std::int64_t>(west, low->x);
            east = std::max<std::int64_t>(east, high->x);
        }
        return east - west;
    };
    const std::vector<const Written*> ferry = c.labelled("Long Ferry");
    ASSERT_GE(ferry.size(), 2u);
    EXPECT_NEAR(reach(ferry), OsmFixture::at(44000, 0).x - OsmFixture::at(0, 0).x, 64);
    std::vector<const Written*> road;
    for (const Written& w : c.finest) {
        if (w.type == 0x03) {
            road.push_back(&w);
        }
    }
    ASSERT_GE(road.size(), 2u);
    EXPECT_NEAR(reach(road), OsmFixture::at(44000, 0).x - OsmFixture::at(0, 0).x, 64);

    std::vector<map::MapPoint> route;
    ASSERT_TRUE(c.map->find_route(OsmFixture::at(10, 1000), OsmFixture::at(44050, 1050), route));
    EXPECT_NEAR(metres(route), 44040.0 + 70.0, 400.0);
}

// A perfectly straight road of 44 km drawn with a vertex every 100 m and no
// junction: simplifying it must not leave one segment longer than a
// subdivision may reach, and it still routes from end to end.
TEST(LongSegments, AStraightRoadOfManyVerticesCompiles) {
    OsmFixture osm;
    std::vector<std::int64_t> nodes;
    for (int metres_east = 0; metres_east <= 44000; metres_east += 100) {
        nodes.push_back(osm.node(metres_east, 0));
    }
    osm.way(nodes, {{"highway", "primary"}});
    const Compiled c = compile(osm);
    ASSERT_NE(c.map, nullptr) << c.result.error;
    std::int64_t west = INT64_MAX;
    std::int64_t east = INT64_MIN;
    for (const Written& w : c.finest) {
        for (std::size_t i = 1; i < w.vertices.size(); ++i) {
            EXPECT_LE(std::abs(w.vertices[i].x - w.vertices[i - 1].x), 65535 << 5);
        }
        for (const map::MapPoint p : w.vertices) {
            west = std::min<std::int64_t>(west, p.x);
            east = std::max<std::int64_t>(east, p.x);
        }
    }
    EXPECT_NEAR(east - west, OsmFixture::at(44000, 0).x - OsmFixture::at(0, 0).x, 64);
    std::vector<map::MapPoint> route;
    ASSERT_TRUE(c.map->find_route(OsmFixture::at(10, 0), OsmFixture::at(43990, 0), route));
    EXPECT_NEAR(metres(route), 43980.0, 400.0);
}

TEST(NamedAreas, TheNameStandsOnce) {
    struct Case {
        Tags tags;
        // What the finest level holds for the area: polygon type (0 = none)
        // and its label, point type (0 = none) and its label.
        std::uint16_t polygon;
        const char* polygon_label;
        std::uint16_t point;
        const char* point_label;
    };
    const Case cases[] = {
        // A business in a building: its symbol carries the name.
        {{{"building", "yes"}, {"amenity", "restaurant"}, {"name", "Chez Marcel"}},
         0x13,
         "",
         0x2A00,
         "Chez Marcel"},
        // A named building of no business keeps the name on the area.
        {{{"building", "yes"}, {"name", "Tower House"}}, 0x13, "Tower House", 0, ""},
        // A pool and a named pool: water, and the name with the pool's symbol.
        {{{"leisure", "swimming_pool"}}, 0x40, "", 0, ""},
        {{{"leisure", "swimming_pool"}, {"name", "Piscine"}}, 0x40, "", 0x2D09, "Piscine"},
        // A fuel station drawn only as its area shows its symbol.
        {{{"amenity", "fuel"}}, 0, "", 0x2F01, ""},
        {{{"man_made", "pier"}, {"area", "yes"}}, 0x13, "", 0, ""},
        {{{"landuse", "farmland"}}, 0x4E, "", 0, ""},
        {{{"natural", "scree"}}, 0x77, "", 0, ""},
        // Protected for nature, the area of a park; protected as heritage (a
        // city centre's buffer zone), nothing drawn over the streets.
        {{{"boundary", "protected_area"}, {"protect_class", "2"}}, 0x14, "", 0, ""},
        {{{"boundary", "protected_area"}}, 0x14, "", 0, ""},
        {{{"boundary", "protected_area"}, {"protect_class", "22"}, {"name", "Buffer zone"}},
         0,
         "",
         0,
         ""},
    };
    OsmFixture osm;
    double east = 0;
    for (const Case& c : cases) {
        osm.way(osm.ring(east, 0, 30, 6), c.tags);
        east += 200;
    }
    const Compiled compiled = compile(osm);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const map::MapPoint centre = OsmFixture::at(200.0 * static_cast<double>(i), 0);
        std::vector<const Written*> polygons;
        std::vector<const Written*> points;
        for (const Written& w : compiled.finest) {
            // Objects of this case lie within 100 m of its centre.
            if (std::abs(w.vertices.front().x - centre.x) > 6000) {
                continue;
            }
            (w.kind == map::ObjectKind::point ? points : polygons).push_back(&w);
        }
        ASSERT_EQ(polygons.size(), c.polygon != 0 ? 1u : 0u) << i;
        ASSERT_EQ(points.size(), c.point != 0 ? 1u : 0u) << i;
        if (c.polygon != 0) {
            EXPECT_EQ(polygons[0]->type, c.polygon) << i;
            EXPECT_EQ(polygons[0]->label, c.polygon_label) << i;
        }
        if (c.point != 0) {
            EXPECT_EQ(points[0]->type, c.point) << i;
            EXPECT_EQ(points[0]->label, c.point_label) << i;
        }
    }
}

TEST(NamedAreas, AMarinaOfSeveralWaysShowsItsSymbolAndName) {
    // A harbour basin drawn as a multipolygon of two open ways.
    OsmFixture osm;
    const std::int64_t a = osm.node(0, 0);
    const std::int64_t b = osm.node(300, 0);
    const std::int64_t c = osm.node(300, 200);
    const std::int64_t d = osm.node(0, 200);
    const std::int64_t south = osm.way({a, b, c}, {});
    const std::int64_t north = osm.way({c, d, a}, {});
    osm.relation({{"way", south, "outer"}, {"way", north, "outer"}},
                 {{"type", "multipolygon"}, {"leisure", "marina"}, {"name", "Port Hercule"}});
    const Compiled compiled = compile(osm);
    const std::vector<const Written*> named = compiled.labelled("Port Hercule");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0]->kind, map::ObjectKind::point);
    EXPECT_EQ(named[0]->type, 0x4300);
    const map::MapPoint middle = OsmFixture::at(150, 100);
    EXPECT_NEAR(named[0]->vertices.front().x, middle.x, 2000);
    EXPECT_NEAR(named[0]->vertices.front().y, middle.y, 2000);
}

}  // namespace
}  // namespace tarvo::trvc
