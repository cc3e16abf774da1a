// The waypoint list's rows and their order: what a column shows and how a
// tap on its header sorts.

#include "nav/waypoint_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nav/waypoint_store.h"
#include "platform/text.h"
#include "temp_home.h"
#include "test_units.h"

namespace tarvo::nav {
namespace {

// Around Moscow: the map centre, and points east (1 km), north (3 km) and
// south-west (2 km) of it, named so that name order is none of the others.
constexpr float k_centre_lon = 37.6f;
constexpr float k_centre_lat = 55.75f;

class WaypointRowsTest : public ::testing::Test {
  protected:
    WaypointRowsTest() : store(home.file16("Waypoints.bin")) {
        store.createWaypoint(k_centre_lon + 0.01595f, k_centre_lat, 0, 0, u"b");        // ~1 km E
        store.createWaypoint(k_centre_lon, k_centre_lat + 0.02697f, 45000.5, 0, u"C");  // ~3 km N
        store.createWaypoint(k_centre_lon - 0.0226f, k_centre_lat - 0.0127f, 0, 0, u"a");
        Waypoint& gone = store.createWaypoint(k_centre_lon, k_centre_lat, 0, 0, u"gone");
        WaypointStore::deleteWaypoint(gone);
    }

    std::vector<WaypointRow> rows() {
        return waypoint_rows(store, k_centre_lon, k_centre_lat, units);
    }

    static std::string names(const std::vector<WaypointRow>& rows) {
        std::string out;
        for (const WaypointRow& r : rows) {
            out += platform::to_utf8(r.waypoint->name);
        }
        return out;
    }

    test::TempHome home;
    WaypointStore store;
    const Units units = test::units_with(DistanceUnit::metric);
};

TEST_F(WaypointRowsTest, RowsShowDistanceBearingAndDateOfTheLiveWaypoints) {
    const std::vector<WaypointRow> r = rows();
    ASSERT_EQ(r.size(), 3u);     // the deleted one is not listed
    EXPECT_EQ(names(r), "aCb");  // list order: newest first
    EXPECT_NEAR(r[2].distance_metres, 1000, 15);
    EXPECT_NEAR(r[2].bearing_degrees, 90, 1);
    EXPECT_NEAR(r[1].bearing_degrees, 0, 1);
    EXPECT_EQ(platform::to_utf8(r[2].distance), "1.00 км");
    EXPECT_EQ(platform::to_utf8(r[0].created), "-");  // no creation date
    EXPECT_NE(platform::to_utf8(r[1].created), "-");
}

TEST_F(WaypointRowsTest, HeaderTapsSortAndASecondTapReverses) {
    const struct {
        std::vector<WaypointColumn> taps;
        const char* order;
    } cases[] = {
        {{}, "aCb"},  // unsorted at first
        {{WaypointColumn::distance}, "baC"},
        {{WaypointColumn::distance, WaypointColumn::distance}, "Cab"},
        {{WaypointColumn::bearing}, "Cba"},
        {{WaypointColumn::name}, "Cab"},     // code units: capitals first
        {{WaypointColumn::created}, "Cab"},  // the date column sorts by name
        {{WaypointColumn::created, WaypointColumn::created}, "baC"},
        {{WaypointColumn::distance, WaypointColumn::name}, "Cab"},  // a new column ascends
    };
    for (const auto& c : cases) {
        WaypointSortOrder order;
        for (const WaypointColumn column : c.taps) {
            order.tap(column);
        }
        std::vector<WaypointRow> r = rows();
        sort_waypoint_rows(r, order);
        EXPECT_EQ(names(r), c.order) << c.taps.size() << " taps";
    }
}

}  // namespace
}  // namespace tarvo::nav
