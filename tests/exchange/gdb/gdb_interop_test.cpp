// A file our writer made, read by GPSBabel: the names, positions and
// elevations it reports must be ours.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "gdb_test_support.h"
#include "support/run_program.h"

namespace tarvo::exchange::test {
namespace {

// Looked up at this one path, not through PATH; where it is missing the test is skipped, not
// failed.
const char* const k_gpsbabel = "/usr/bin/gpsbabel";

struct GpxPoint {
    double latitude = 0;
    double longitude = 0;
    double elevation = 0;
    std::string name;
};

std::vector<GpxPoint> gpx_points(const std::string& text) {
    // Captures latitude, longitude, elevation and name, and steps over a time between the last
    // two. A point without an elevation doesn't match and shows up as a wrong count. The iterator
    // refers to the regex and the text, so both must outlive the loop.
    const std::regex wpt(
        R"re(<wpt lat="([-0-9.]+)" lon="([-0-9.]+)">\s*<ele>([-0-9.]+)</ele>(?:\s*<time>[^<]*</time>)?\s*<name>([^<]*)</name>)re");
    std::vector<GpxPoint> points;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), wpt);
         it != std::sregex_iterator(); ++it) {
        points.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
    }
    return points;
}

class GdbInteropTest : public GdbTest {};

TEST_F(GdbInteropTest, GpsbabelReadsOurWaypoints) {
    if (::access(k_gpsbabel, X_OK) != 0) {
        GTEST_SKIP() << "gpsbabel is not installed";
    }
    struct Point {
        float longitude;
        float latitude;
        float altitude;
        std::u16string_view name;
    };
    // Both signs of each coordinate, a place close to the 180th meridian, and an origin whose zero
    // elevation must still be reported.
    const Point points[] = {
        {37.6173f, 55.7558f, 156.0f, u"Moscow"},
        {-70.6693f, -33.4489f, 570.5f, u"Santiago"},
        {179.99f, -0.0001f, -12.25f, u"Dateline"},
        {0.0f, 0.0f, 0.0f, u"Origin"},
    };
    nav::WaypointStore store = new_store();
    for (const Point& p : points) {
        nav::Waypoint& w =
            store.createWaypoint(p.longitude, p.latitude, 44000.5, p.altitude, p.name);
        // The optional fields make the records longer, so GPSBabel finds the next record only if
        // our lengths agree with the data.
        w.description = u"comment";
        w.proximity = 50.0f;
        w.depth = 3.0f;
        w.flags |= nav::Waypoint::k_has_depth;
    }
    export_store(store, "ours.gdb");

    const std::string out = home.file("ours.gpx");
    ASSERT_EQ(tarvo::test::run_program({k_gpsbabel, "-w", "-i", "gdb", "-f", home.file("ours.gdb"),
                                        "-o", "gpx", "-F", out}),
              0);
    const Bytes gpx = read_file(out);
    const std::vector<GpxPoint> got = gpx_points(std::string(gpx.begin(), gpx.end()));

    // The file holds the store from its head: the last point created first.
    std::vector<const nav::Waypoint*> ours;
    for (const nav::Waypoint& w : store.waypoints()) {
        ours.push_back(&w);
    }
    ASSERT_EQ(got.size(), ours.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const nav::Waypoint& w = *ours[i];
        // Narrowing each character is enough because the names are ASCII.
        EXPECT_EQ(got[i].name, std::string(w.name.begin(), w.name.end())) << i;
        // 2147483648 units are 180 degrees, so one unit is about 8.4e-8 degrees and the tolerance
        // is some 119 units.
        EXPECT_NEAR(got[i].latitude, w.latitude * 180.0 / 2147483648.0, 1e-5) << i;
        EXPECT_NEAR(got[i].longitude, w.longitude * 180.0 / 2147483648.0, 1e-5) << i;
        EXPECT_NEAR(got[i].elevation, w.altitude, 1e-3) << i;
    }
}

}  // namespace
}  // namespace tarvo::exchange::test
