// What the compiled maps look like under the renderer's rules: areas in an
// order that paints the smaller over the larger, holes, the sea, the bounds
// a new map opens at, and the levels that keep things visible.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawn_objects.h"
#include "map/open_map.h"
#include "map/writer/map_writer.h"
#include "platform/text.h"
#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"

namespace tarvo::trvc {
namespace {

using testing::drawn_areas;
using testing::drawn_objects;
using testing::DrawnObject;
using testing::hidden_share;
using testing::level_at_zoom;
using testing::painted;

// The process id keeps test programs that run side by side out of each other's files.
std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "cartography_" + std::to_string(getpid()) + "_" + name;
}

struct Compiled {
    std::string path;
    CompileResult result;
};

// Compiles an OpenStreetMap file into a map file beside the test's others.
Compiled compile(const std::string& input, const std::string& name, CompileOptions options = {}) {
    SourceData data;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return; after a failure the rest still runs.
    EXPECT_TRUE(read_osm(input, data, error, nullptr)) << error;
    Compiled c{temp_path(name + ".trv"), compile_map(data, options, nullptr)};
    EXPECT_TRUE(c.result.ok) << c.result.error;
    EXPECT_TRUE(map::writer::save_map_file(c.path, c.result.bytes));
    return c;
}

// A point of a fixture: metres east and north of a corner that lies on the
// grid of every level and of the point thinning.
struct Metres {
    double east = 0;
    double north = 0;
};

constexpr double k_latitude = 43.70;
// A full circle is 2^31 map units and is taken as 40,000 km, which gives about 53.69 units a
// metre.
const double k_units_per_metre = 2147483648.0 / 4e7;
// Scaling down by 2^20, flooring and scaling back rounds the corner down to a multiple of 2^20
// units: 7.40 degrees is about 42.10 such steps and becomes 42, or 44040192 units. The latitude
// goes from 248.60 steps to 248 in the same way.
const double k_origin_x = std::ldexp(std::floor(std::ldexp(7.40 / 360.0 * 2147483648.0, -20)), 20);
const double k_origin_y =
    std::ldexp(std::floor(std::ldexp(k_latitude / 360.0 * 2147483648.0, -20)), 20);

// Returns x (east) first and y (north) second. A degree of longitude shortens with the cosine of
// the latitude, so a metre east takes more units than a metre north: about 74.26 against 53.69 at
// 43.70 degrees.
std::pair<double, double> map_units(Metres m) {
    return {k_origin_x + m.east * k_units_per_metre / std::cos(k_latitude * M_PI / 180),
            k_origin_y + m.north * k_units_per_metre};
}

// The half unit moves the sample off whole map units, so a point on the corner of the fixture is
// not tested right on a boundary.
bool painted_at(const std::vector<DrawnObject>& areas, Metres m) {
    const auto [x, y] = map_units(m);
    return painted(areas, x + 0.5, y + 0.5);
}

// Works on its own copy and keeps the order, so the result is still in drawing order.
std::vector<DrawnObject> of_type(std::vector<DrawnObject> objects, std::uint16_t type) {
    std::erase_if(objects, [&](const DrawnObject& o) { return o.type != type; });
    return objects;
}

using Tags = std::vector<std::pair<std::string, std::string>>;

// Writes small OpenStreetMap files: nodes, ways and relations by their ids.
class OsmFixture {
  public:
    void bounds(Metres south_west, Metres north_east) {
        bounds_ = "<bounds minlat=\"" + lat(south_west) + "\" minlon=\"" + lon(south_west) +
                  "\" maxlat=\"" + lat(north_east) + "\" maxlon=\"" + lon(north_east) + "\"/>";
    }
    // Nodes, ways and relations take their ids from one counter, so an id names one object of the
    // whole file. The id returned is what ways refer to.
    std::int64_t node(Metres at, const Tags& tags = {}) {
        const std::int64_t id = next_++;
        nodes_ += " <node id=\"" + std::to_string(id) + "\" lat=\"" + lat(at) + "\" lon=\"" +
                  lon(at) + "\"" + (tags.empty() ? "/>\n" : ">" + tag_text(tags) + "</node>\n");
        return id;
    }
    // The order of the nodes is the direction of the way, which decides the side the sea lies on
    // for a coastline. Ways that are to meet at a node must be given the same id, which line and
    // ring do not do, as they make new nodes.
    std::int64_t way(const std::vector<std::int64_t>& nodes, const Tags& tags = {}) {
        const std::int64_t id = next_++;
        ways_ += " <way id=\"" + std::to_string(id) + "\">";
        for (std::int64_t n : nodes) {
            ways_ += "<nd ref=\"" + std::to_string(n) + "\"/>";
        }
        ways_ += tag_text(tags) + "</way>\n";
        return id;
    }
    // A way through new nodes at these points.
    std::int64_t line(const std::vector<Metres>& points, const Tags& tags = {}) {
        std::vector<std::int64_t> ids;
        for (Metres p : points) {
            ids.push_back(node(p));
        }
        return way(ids, tags);
    }
    // A closed way through new nodes at these corners.
    std::int64_t ring(const std::vector<Metres>& corners, const Tags& tags = {}) {
        std::vector<std::int64_t> ids;
        for (Metres p : corners) {
            ids.push_back(node(p));
        }
        // The first id is repeated, not a new node at the same place, because a way is closed by
        // coming back to the same node.
        ids.push_back(ids.front());
        return way(ids, tags);
    }
    void relation(const std::vector<std::pair<std::int64_t, std::string>>& ways, const Tags& tags) {
        relations_ += " <relation id=\"" + std::to_string(next_++) + "\">";
        for (const auto& [id, role] : ways) {
            relations_ +=
                "<member type=\"way\" ref=\"" + std::to_string(id) + "\" role=\"" + role + "\"/>";
        }
        relations_ += tag_text(tags) + "</relation>\n";
    }
    std::string write(const std::string& name) const {
        const std::string path = temp_path(name + ".osm");
        // Nodes go before the ways that refer to them and ways before relations, whatever order
        // the test made them in; within a kind the order of the calls stays, and tests on drawing
        // order rely on it. The temporary stream closes at the end of the statement, so the file
        // is complete when the path is returned.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n"
                            << bounds_ << "\n"
                            << nodes_ << ways_ << relations_ << "</osm>\n";
        return path;
    }

  private:
    static std::string degrees(double map_units) {
        char text[32];
        // Undoes the scale of map_units. A degree is about 5.97 million units, so nine decimals
        // hold a position to within a hundredth of a unit.
        std::snprintf(text, sizeof text, "%.9f", map_units * 360.0 / 2147483648.0);
        return text;
    }
    static std::string lat(Metres m) { return degrees(map_units(m).second); }
    static std::string lon(Metres m) { return degrees(map_units(m).first); }
    static std::string tag_text(const Tags& tags) {
        std::string out;
        for (const auto& [k, v] : tags) {
            // Keys and values go in unescaped, so they must hold no quotes, ampersands or angle
            // brackets.
            out += "<tag k=\"" + k + "\" v=\"" + v + "\"/>";
        }
        return out;
    }

    std::string bounds_;
    std::string nodes_;
    std::string ways_;
    std::string relations_;
    std::int64_t next_ = 1;
};

// Corners run anticlockwise from the south-west and the first is not repeated; ring closes the
// outline.
std::vector<Metres> square(double west, double south, double side) {
    return {{west, south}, {west + side, south}, {west + side, south + side}, {west, south + side}};
}

TEST(Cartography, SmallerAreasArePaintedOverLargerOnesAcrossSubdivisions) {
    // The input lists every area before the larger ones around it.
    OsmFixture osm;
    osm.ring(square(95, 95, 10), {{"building", "yes"}});
    osm.ring(square(80, 80, 40), {{"natural", "water"}});
    for (int i = 0; i < 30; ++i) {
        // Six to a row, 30 m apart: number 7 lands at 50, 280. All stand north of the residential
        // square, which ends at 150, and inside the forest, which reaches 400.
        osm.ring(square(20 + 30 * (i % 6), 250 + 30 * (i / 6), 12), {{"building", "yes"}});
    }
    osm.ring(square(0, 0, 150), {{"landuse", "residential"}});
    osm.ring(square(-100, -100, 500), {{"landuse", "forest"}});
    CompileOptions options;
    options.objects_per_subdivision = 3;  // many subdivisions on every level
    const Compiled c = compile(osm.write("order"), "order", options);
    // With a single subdivision the order across subdivisions would go untested.
    EXPECT_GT(c.result.levels.back().subdivisions, 4u);
    for (int step : {4, 7, 10}) {
        const std::vector<DrawnObject> areas = drawn_areas(c.path, level_at_zoom(c.path, step));
        ASSERT_FALSE(areas.empty()) << step;
        EXPECT_EQ(hidden_share(areas), 0.0) << step;
        EXPECT_EQ(areas.front().type, 0x50) << step;  // the forest goes first
    }
    const std::vector<DrawnObject> finest = drawn_areas(c.path);
    // One small house, the lake, 30 more houses, the residential area and the forest make 34, so
    // none was dropped or cut.
    ASSERT_EQ(finest.size(), 34u);
    // An absent type gives the size of the list, which is past every real index, so a comparison
    // with it on the left fails.
    auto first_of = [&](std::uint16_t type) {
        for (std::size_t i = 0; i < finest.size(); ++i) {
            if (finest[i].type == type) {
                return i;
            }
        }
        return finest.size();
    };
    EXPECT_LT(first_of(0x50), first_of(0x01));  // forest, residential,
    EXPECT_LT(first_of(0x01), first_of(0x40));  // lake,
    EXPECT_LT(first_of(0x40), first_of(0x13));  // buildings
    std::remove(c.path.c_str());
}

TEST(Cartography, AreasOfEqualSizeKeepTheOrderTheyWereRead) {
    // One ring that three features share: the way itself and two
    // multipolygons around it.
    OsmFixture osm;
    const std::int64_t ring = osm.ring(square(0, 0, 50), {{"leisure", "pitch"}});
    osm.relation({{ring, "outer"}}, {{"type", "multipolygon"}, {"leisure", "park"}});
    osm.relation({{ring, "outer"}}, {{"type", "multipolygon"}, {"landuse", "forest"}});
    const std::string input = osm.write("ties");
    SourceData data;
    std::string error;
    ASSERT_TRUE(read_osm(input, data, error, nullptr)) << error;
    // The expected order comes from the reader itself, so the test asks just that compiling keeps
    // it, whatever order the reader picks.
    std::vector<std::uint16_t> read;
    for (const Feature& f : data.features) {
        read.push_back(f.type);
    }
    ASSERT_EQ(read.size(), 3u);
    const Compiled c = compile(input, "ties");
    std::vector<std::uint16_t> drawn;
    for (const DrawnObject& o : drawn_areas(c.path)) {
        drawn.push_back(o.type);
    }
    EXPECT_EQ(drawn, read);
    std::remove(c.path.c_str());
}

TEST(Cartography, InnerRingsOfMultipolygonsAreHoles) {
    OsmFixture osm;
    // A wood whose outer ring comes in two ways, around a clearing.
    const std::int64_t a = osm.node({0, 0});
    const std::int64_t b = osm.node({200, 0});
    const std::int64_t c = osm.node({200, 200});
    const std::int64_t d = osm.node({0, 200});
    // The two halves meet at a and c by node id, which is what lets them close into one ring.
    const std::int64_t south_east = osm.way({a, b, c});
    const std::int64_t north_west = osm.way({c, d, a});
    const std::int64_t clearing = osm.ring(square(80, 80, 40));
    osm.relation({{south_east, "outer"}, {north_west, "outer"}, {clearing, "inner"}},
                 {{"type", "multipolygon"}, {"landuse", "forest"}});
    // A block of houses around its courtyard.
    const std::int64_t block = osm.ring(square(300, 0, 60));
    const std::int64_t yard = osm.ring(square(320, 20, 20));
    osm.relation({{block, "outer"}, {yard, "inner"}},
                 {{"type", "multipolygon"}, {"building", "yes"}});
    const Compiled compiled = compile(osm.write("holes"), "holes");
    for (int step : {4, 7}) {
        const auto areas = drawn_areas(compiled.path, level_at_zoom(compiled.path, step));
        const auto forest = of_type(areas, 0x50);
        const auto houses = of_type(areas, 0x13);
        ASSERT_EQ(forest.size(), 1u) << step;  // one outline for the whole wood
        EXPECT_TRUE(painted_at(forest, {20, 20})) << step;
        EXPECT_TRUE(painted_at(forest, {180, 150})) << step;
        EXPECT_FALSE(painted_at(forest, {100, 100})) << step;
        // The block spans 300 to 360 and the yard 320 to 340, so 305 is in the houses and 330 in
        // the yard.
        EXPECT_TRUE(painted_at(houses, {305, 30})) << step;
        EXPECT_FALSE(painted_at(houses, {330, 30})) << step;
    }
    std::remove(compiled.path.c_str());
}

TEST(Cartography, HolesSurviveTheGridCutAndTheVertexLimit) {
    // A forest 16 km wide with a toothed edge (far more vertices than one
    // object takes) and two long clearings across it: on the finest level it
    // is cut along the grid and again to the vertex limit, through the holes.
    OsmFixture osm;
    const double side = 16000;
    std::vector<Metres> edge;
    for (int i = 0; i < 8000; ++i) {
        // Points 2 m apart alternate between 0 and 10 m, so none lies on the line between its
        // neighbours. With the same teeth on the east side and two plain corners the ring has
        // 16,002 points.
        edge.push_back({i * 2.0, (i % 2) * 10.0});
    }
    for (int i = 0; i < 8000; ++i) {
        edge.push_back({side + (i % 2) * 10.0, i * 2.0});
    }
    edge.push_back({side, side});
    edge.push_back({0, side});
    const std::int64_t outer = osm.ring(edge);
    const std::int64_t across = osm.ring({{300, 3000}, {15700, 3000}, {15700, 3200}, {300, 3200}});
    const std::int64_t up =
        osm.ring({{12000, 4000}, {12200, 4000}, {12200, 15700}, {12000, 15700}});
    osm.relation({{outer, "outer"}, {across, "inner"}, {up, "inner"}},
                 {{"type", "multipolygon"}, {"landuse", "forest"}});
    const Compiled c = compile(osm.write("big"), "big");
    for (int step : {4, 10, 13}) {
        const auto forest = of_type(drawn_areas(c.path, level_at_zoom(c.path, step)), 0x50);
        ASSERT_FALSE(forest.empty()) << step;
        if (step == 4) {
            // With all 16,002 corners kept, a limit of 2,000 would need at least nine pieces; more
            // than six allows for some loss of detail.
            EXPECT_GT(forest.size(), 6u);
        }
        for (const DrawnObject& piece : forest) {
            EXPECT_LE(piece.vertices.size(), 2000u) << step;
        }
        // The line at 3100 runs inside the clearing from 3000 to 3200, and the one at 3500 in the
        // wood between the two clearings.
        for (double along = 500; along < 15500; along += 500) {
            EXPECT_FALSE(painted_at(forest, {along, 3100})) << step << " " << along;
            EXPECT_TRUE(painted_at(forest, {along, 3500})) << step << " " << along;
            // The second clearing begins at 4000; 12100 is its middle and 12500 lies in the wood
            // 300 m east of it.
            if (along > 4000) {
                EXPECT_FALSE(painted_at(forest, {12100, along})) << step << " " << along;
                EXPECT_TRUE(painted_at(forest, {12500, along})) << step << " " << along;
            }
        }
        // The teeth reach at most 10 m beyond the side, so both points are clearly outside.
        EXPECT_FALSE(painted_at(forest, {-100, 500})) << step;
        EXPECT_FALSE(painted_at(forest, {side + 200, 500})) << step;
    }
    std::remove(c.path.c_str());
}

// Coastline fixtures inside a box of 1000 × 1000 m.
struct CoastCase {
    const char* what;
    std::vector<std::vector<Metres>> ways;  // natural=coastline, in the order written
    // Points the sea must cover; those of land must stay free of it. An empty list skips that
    // side, as in the cases where the box is all sea or all land.
    std::vector<Metres> sea;
    std::vector<Metres> land;
};

TEST(Cartography, TheSeaLiesRightOfTheCoastlineWithinTheExtractsBox) {
    // Runs eastward and 100 m past the box at both ends, so its right-hand side is the south: 250
    // is sea and 750 is land.
    const std::vector<Metres> across = {{-100, 500}, {1100, 500}};
    const CoastCase cases[] = {
        {"west to east", {across}, {{500, 250}, {20, 20}, {980, 20}}, {{500, 750}, {20, 980}}},
        {"east to west", {{{1100, 500}, {-100, 500}}}, {{500, 750}}, {{500, 250}}},
        {"a channel reaching out of the box and back",
         {{{-100, 500}, {300, 500}, {300, 1100}, {700, 1100}, {700, 500}, {1100, 500}}},
         {{500, 250}, {500, 800}, {500, 990}},
         {{100, 800}, {900, 800}}},
        {"an island off the coast",
         {across, {{400, 100}, {600, 100}, {600, 300}, {400, 300}, {400, 100}}},
         {{500, 50}, {500, 400}},
         {{500, 200}, {500, 750}}},
        {"a box that the coastline north of it leaves at sea",
         {{{-500, 2000}, {1500, 2000}}},
         {{500, 500}, {10, 990}},
         {}},
        {"a box that the coastline south of it leaves on land",
         {{{-500, -1000}, {1500, -1000}}},
         {},
         {{500, 500}}},
    };
    // The last two cases have no coastline inside the box at all; the side must come from a way
    // 1,000 m away. The one at 2000 runs east with its right side, the sea, towards the box; the
    // one at -1000 has its land side there.
    for (const CoastCase& c : cases) {
        OsmFixture osm;
        osm.bounds({0, 0}, {1000, 1000});
        for (const auto& way : c.ways) {
            osm.line(way, {{"natural", "coastline"}});
        }
        // Gives each case an area besides the sea, so the box left on land still has something to
        // compile.
        osm.ring(square(600, 600, 20), {{"building", "yes"}});
        const Compiled compiled = compile(osm.write("coast"), "coast");
        for (int step : {4, 13}) {
            const auto sea =
                of_type(drawn_areas(compiled.path, level_at_zoom(compiled.path, step)), 0x28);
            for (const Metres at : c.sea) {
                EXPECT_TRUE(painted_at(sea, at))
                    << c.what << " " << step << " " << at.east << "," << at.north;
            }
            for (const Metres at : c.land) {
                EXPECT_FALSE(painted_at(sea, at))
                    << c.what << " " << step << " " << at.east << "," << at.north;
            }
            // This point is to the right of the first coastline, so the box alone keeps the sea
            // away from it.
            EXPECT_FALSE(painted_at(sea, {500, -50})) << c.what;  // nothing beyond the box
        }
        // Every case uses the same file name, so its map goes before the next one is written.
        std::remove(compiled.path.c_str());
    }
}

TEST(Cartography, CoastlineWaysAreJoinedAtTheirNodes) {
    // Three ways of one coast, written out of order.
    OsmFixture osm;
    osm.bounds({0, 0}, {1000, 1000});
    const std::int64_t w = osm.node({-100, 500});
    const std::int64_t m1 = osm.node({400, 450});
    const std::int64_t m2 = osm.node({600, 550});
    const std::int64_t e = osm.node({1100, 500});
    // Written as third, first and second piece. Joined at m1 and m2 they run eastward from w to e,
    // which puts the sea to the south; each piece has an end inside the box, so none of them
    // divides it alone.
    osm.way({m2, e}, {{"natural", "coastline"}});
    osm.way({w, m1}, {{"natural", "coastline"}});
    osm.way({m1, m2}, {{"natural", "coastline"}});
    const Compiled c = compile(osm.write("joined"), "joined");
    const auto sea = of_type(drawn_areas(c.path), 0x28);
    EXPECT_TRUE(painted_at(sea, {500, 300}));
    EXPECT_FALSE(painted_at(sea, {500, 700}));
    std::remove(c.path.c_str());
}

TEST(Cartography, AnExtractWithoutCoastlineHasNoSea) {
    OsmFixture osm;
    osm.bounds({0, 0}, {1000, 1000});
    osm.ring(square(100, 100, 50), {{"building", "yes"}});
    osm.line({{0, 0}, {1000, 1000}}, {{"highway", "residential"}});
    const Compiled c = compile(osm.write("inland"), "inland");
    EXPECT_TRUE(of_type(drawn_areas(c.path), 0x28).empty());
    std::remove(c.path.c_str());
}

map::MapRect bounds_of(const std::string& path) {
    const map::MapFilePtr file = map::open_map_file(platform::from_utf8(path), map::Reporting::off);
    return file ? file->get_bounds() : map::MapRect{};
}

TEST(Cartography, BoundsAreTheDataWithinTheExtractsBox) {
    // A road runs far out of the box (as whole ways crossing the edge do);
    // the data reaches only part of the box.
    for (const bool with_box : {true, false}) {
        OsmFixture osm;
        if (with_box) {
            osm.bounds({0, 0}, {1000, 1000});
        }
        osm.ring(square(400, 400, 200), {{"building", "yes"}});
        osm.line({{500, 500}, {5000, -3000}}, {{"highway", "primary"}});
        const Compiled c = compile(osm.write("bounds"), "bounds");
        const map::MapRect b = bounds_of(c.path);
        auto near = [](double map_value, double expected) {
            // 64 units are about 1.2 m north to south and 0.9 m east to west.
            return std::abs(map_value - expected) < 64;  // the finest level's grid
        };
        // The building sets the west at 400 and the north at 600 with or without the box, so the
        // box cuts the bounds and does not stretch them.
        EXPECT_TRUE(near(b.west, map_units({400, 0}).first)) << with_box;
        EXPECT_TRUE(near(b.north, map_units({0, 600}).second)) << with_box;
        // The road's end counts in full without the box, 5000 and -3000, and is cut at the box's
        // 1000 and 0 with it.
        EXPECT_TRUE(near(b.east, map_units({with_box ? 1000.0 : 5000.0, 0}).first)) << with_box;
        EXPECT_TRUE(near(b.south, map_units({0, with_box ? 0.0 : -3000.0}).second)) << with_box;
        std::remove(c.path.c_str());
    }
}

// Looks at the level for the given zoom step, since a type may be present on one level and thinned
// away on another.
bool has_point(const std::string& path, int step, std::uint16_t type) {
    const auto points = drawn_objects(path, map::ObjectKind::point, level_at_zoom(path, step));
    return std::any_of(points.begin(), points.end(),
                       [&](const DrawnObject& o) { return o.type == type; });
}

TEST(Cartography, BuildingsAndMainPointsStayWhileTheyAreAFewPixelsLarge) {
    OsmFixture osm;
    // At 12.5 m a pixel the 30 m house is still 2.4 pixels wide; the 4 m shed is about 5.3 pixels
    // at 0.75 m a pixel and is gone one step on.
    osm.ring(square(100, 100, 30), {{"building", "yes"}});
    osm.ring(square(200, 100, 4), {{"building", "yes"}});  // a shed
    osm.node({1200, 1200}, {{"amenity", "hospital"}, {"name", "H"}});
    // A cluster of cafés and a restaurant in the middle of one thinning square.
    osm.node({300, 300}, {{"amenity", "restaurant"}, {"name", "R"}});
    for (int i = 0; i < 6; ++i) {
        osm.node({290.0 + 4 * i, 310}, {{"amenity", "cafe"}, {"name", "C"}});
    }
    // Two villages close together: places are never thinned.
    osm.node({2000, 2000}, {{"place", "village"}, {"name", "V1"}});
    osm.node({2100, 2050}, {{"place", "village"}, {"name", "V2"}});
    const Compiled c = compile(osm.write("levels"), "levels");
    struct Step {
        int step;
        bool building, shed, restaurant, hospital;
    };
    // Zoom steps 4 to 10 show 0.75 to 12.5 m a pixel.
    const Step steps[] = {
        {4, true, true, true, true},   {5, true, false, true, true},   {7, true, false, true, true},
        {8, true, false, false, true}, {10, true, false, false, true},
    };
    for (const Step& s : steps) {
        const auto houses = of_type(drawn_areas(c.path, level_at_zoom(c.path, s.step)), 0x13);
        EXPECT_EQ(painted_at(houses, {115, 115}), s.building) << s.step;
        EXPECT_EQ(painted_at(houses, {202, 102}), s.shed) << s.step;
        EXPECT_EQ(has_point(c.path, s.step, 0x2A00), s.restaurant) << s.step;
        EXPECT_EQ(has_point(c.path, s.step, 0x3002), s.hospital) << s.step;
    }
    // The cafés crowd the restaurant (the rarer kind) within 25 m: above the
    // finest level at most one point stays in each thinning square they
    // reach, and at most four squares meet there.
    EXPECT_EQ(of_type(drawn_objects(c.path, map::ObjectKind::point), 0x2A0E).size(), 6u);
    // Four squares can meet here and the restaurant keeps one of them, so three are left for
    // cafés.
    EXPECT_LE(
        of_type(drawn_objects(c.path, map::ObjectKind::point, level_at_zoom(c.path, 7)), 0x2A0E)
            .size(),
        3u);
    EXPECT_EQ(
        of_type(drawn_objects(c.path, map::ObjectKind::point, level_at_zoom(c.path, 13)), 0x0E00)
            .size(),
        2u);
    std::remove(c.path.c_str());
}

// The extracts of the tree, and those of the folder TARVO_EXTRA_OSM names.
std::vector<std::string> real_extracts() {
    std::vector<std::string> out = {TARVO_TEST_DATA "/osm/moscow-ostankino-2013.osm.pbf",
                                    TARVO_TEST_DATA "/osm/moscow-center-2020.osm.pbf",
                                    TARVO_TEST_DATA "/routing/monaco-2020.osm.pbf",
                                    TARVO_TEST_DATA "/osm/andorra-2020.osm.pbf"};
    // Unset, the variable adds nothing; set, it must name a folder, since the iterator throws
    // otherwise.
    if (const char* extra = std::getenv("TARVO_EXTRA_OSM")) {
        for (const auto& entry : std::filesystem::directory_iterator(extra)) {
            const std::string path = entry.path().string();
            if (path.ends_with(".osm.pbf")) {
                out.push_back(path);
            }
        }
    }
    return out;
}

TEST(Cartography, FewFinestLevelAreasLieUnderALargerAreaDrawnLater) {
    for (const std::string& extract : real_extracts()) {
        const Compiled c = compile(extract, "real");
        const auto areas = drawn_areas(c.path);
        // Guards the share: a map with few or no areas would pass without showing anything.
        ASSERT_GT(areas.size(), 500u) << extract;
        const double share = hidden_share(areas);
        RecordProperty(std::filesystem::path(extract).filename().string(), std::to_string(share));
        std::printf("%s: %zu areas, %.2f %% under a larger one drawn later\n", extract.c_str(),
                    areas.size(), 100 * share);
        EXPECT_LT(share, 0.02) << extract;
        std::remove(c.path.c_str());
    }
}

TEST(Cartography, MonacosSeaIsWater) {
    const Compiled c = compile(TARVO_TEST_DATA "/routing/monaco-2020.osm.pbf", "monaco");
    // Takes latitude first, as coordinates are usually written, and returns x, from the longitude,
    // first. The fixtures' corner plays no part, since these are real places.
    auto at = [](double lat, double lon) {
        return std::pair(lon / 360.0 * 2147483648.0, lat / 360.0 * 2147483648.0);
    };
    for (int step : {4, 10, 16}) {
        const auto sea = of_type(drawn_areas(c.path, level_at_zoom(c.path, step)), 0x28);
        ASSERT_FALSE(sea.empty()) << step;
        for (const auto& [x, y] : {at(43.7300, 7.4400), at(43.7350, 7.4260)}) {
            EXPECT_TRUE(painted(sea, x, y)) << step;  // off Monte-Carlo; Port Hercule
        }
        for (const auto& [x, y] : {at(43.7390, 7.4200), at(43.7310, 7.4200)}) {
            EXPECT_FALSE(painted(sea, x, y)) << step;  // Moneghetti; the Rock
        }
    }
    // A new map opens at the centre of its bounds: over the town within the
    // extract's box, not over the sea far south that a maritime boundary
    // reaches into.
    const map::MapRect b = bounds_of(c.path);
    // Just the second value matters for a latitude, so 7.4 is a filler here; in the west and east
    // checks below 43.7 is.
    EXPECT_GT(b.south, at(43.72, 7.4).second);
    // The cast makes the sum and the halving run in floating point, so there is no overflow and no
    // lost half unit.
    const double centre_x = (static_cast<double>(b.west) + b.east) / 2;
    const double centre_y = (static_cast<double>(b.south) + b.north) / 2;
    EXPECT_GT(centre_y, at(43.7233, 7.4).second);  // the extract's box
    EXPECT_LT(centre_y, at(43.7517, 7.4).second);
    EXPECT_GT(centre_x, at(43.7, 7.4092).first);
    EXPECT_LT(centre_x, at(43.7, 7.4487).first);
    std::remove(c.path.c_str());
}

}  // namespace
}  // namespace tarvo::trvc
