// Our GPX as GPSBabel reads it: it writes back the same names (Cyrillic and
// accented), positions, elevations, times and extension fields that we
// wrote, and its own CSV shows the names as we gave them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "gpx_test_support.h"
#include "nav/gpx_text.h"
#include "platform/text.h"
#include "support/run_program.h"

namespace tarvo::exchange::test {
namespace {

// The program is called by its full path, so a copy elsewhere on the PATH is not found and the
// tests are then skipped.
const char* const k_gpsbabel = "/usr/bin/gpsbabel";

class GpxInteropTest : public GpxTest {
  protected:
    // The check comes before the base setup because GTEST_SKIP returns from this function at once:
    // without gpsbabel no fixture is built and the test body does not run.
    void SetUp() override {
        if (::access(k_gpsbabel, X_OK) != 0) {
            GTEST_SKIP() << "gpsbabel is not installed";
        }
        GpxTest::SetUp();
    }

    // The points cover negative coordinates, a leap day, the last second of a year, and a name
    // whose & < > must be escaped in XML. The altitudes are whole numbers, halves or quarters,
    // which a float holds exactly, so they can be compared without a tolerance.
    static void fill_sample(nav::WaypointStore& store) {
        struct Point {
            double latitude;
            double longitude;
            float altitude;
            const char* time;
            std::u16string_view name;
            std::u16string_view comment;
        };
        const Point points[] = {
            {55.7558, 37.6173, 156.0f, "2024-05-01T10:00:00Z", u"Москва", u"Красная площадь"},
            {59.9386, 30.3141, 3.5f, "2023-12-31T23:59:59Z", u"Санкт-Петербург", u"Эрмитаж"},
            {48.8566, 2.3522, 35.25f, "2020-02-29T12:30:45Z", u"Élysée", u"Café crème"},
            {47.3769, 8.5417, 408.0f, "2019-06-01T00:00:00Z", u"Zürich Straße", u"Grüße"},
            {-33.4489, -70.6693, 570.5f, "2001-01-01T01:01:01Z", u"Ñuñoa & <Co>", u"año"},
        };
        for (const Point& p : points) {
            nav::Waypoint w;
            w.latitude = gpx_degrees_to_units(p.latitude);
            w.longitude = gpx_degrees_to_units(p.longitude);
            w.altitude = p.altitude;
            // The result is dereferenced unchecked, so each time in the table must be one that
            // parse_gpx_time accepts.
            w.created = *nav::parse_gpx_time(p.time);
            w.name = p.name;
            w.description = p.comment;
            w.symbol = 151;  // "Campground"
            w.displayMode = nav::Waypoint::k_new_display_mode;
            w.proximity = 25.0f;
            w.depth = 3.5f;
            w.temperature = 12.5f;
            // Depth and temperature have a presence flag each, set here along with the values;
            // proximity is set without one.
            w.flags = nav::Waypoint::k_has_depth | nav::Waypoint::k_has_temperature;
            store.insert_waypoint(w);
        }
    }
};

TEST_F(GpxInteropTest, GpsbabelReadsOurWaypointsWithNoFieldLost) {
    nav::WaypointStore store = new_store();
    fill_sample(store);
    const std::string ours = export_store(store);
    const std::string theirs = home.file("theirs.gpx");
    ASSERT_EQ(tarvo::test::run_program({k_gpsbabel, "-w", "-i", "gpx", "-f", ours, "-o",
                                        "gpx,gpxver=1.1", "-F", theirs}),
              0);
    nav::WaypointStore again = new_store();
    ASSERT_EQ(import_text(read_text_file(theirs), again), 5);
    std::vector<nav::Waypoint> read = listed(again);
    // Reading puts each waypoint at the head of the list, so the list read back runs opposite to
    // the one exported. After the reversal, index i means the same point on both sides.
    std::reverse(read.begin(), read.end());
    const std::vector<nav::Waypoint> written = listed(store);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i], written[i]) << platform::to_utf8(written[i].name);
    }
}

TEST_F(GpxInteropTest, GpsbabelsOwnCsvShowsOurNamesAndPlaces) {
    nav::WaypointStore store = new_store();
    fill_sample(store);
    const std::string ours = export_store(store);
    const std::string csv = home.file("theirs.csv");
    ASSERT_EQ(tarvo::test::run_program(
                  {k_gpsbabel, "-w", "-i", "gpx", "-f", ours, "-o", "unicsv", "-F", csv}),
              0);
    const std::string text = read_text_file(csv);
    // These are substring searches over the whole CSV, so column order is not checked, except that
    // latitude and longitude stand side by side, as do date and time. The quotes are part of the
    // match: a name must fill its field.
    for (const char* expected :
         {"\"Москва\"", "\"Санкт-Петербург\"", "\"Élysée\"", "\"Zürich Straße\"",
          "\"Ñuñoa & <Co>\"", "55.755800,37.617300", "-33.448900,-70.669300", "2024/05/01,10:00:00",
          "570.5", "\"Campground\""}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    }
}

}  // namespace
}  // namespace tarvo::exchange::test
