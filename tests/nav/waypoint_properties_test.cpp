/*
 * Checks the path from a waypoint to editable texts and back. waypoint_properties formats the
 * fields in the chosen units, and apply_waypoint_properties parses the texts into the same
 * waypoint. Both calls must get the same Units, since the altitude text is a bare number whose
 * unit is kept apart from it.
 */
#include "nav/waypoint_properties.h"

#include <gtest/gtest.h>

#include <cmath>

#include "nav/value_format.h"
#include "platform/text.h"
#include "test_units.h"

namespace tarvo::nav {
namespace {

using test::units_with;

// The old-looking name and description are there to be shown, replaced or cleared by the tests.
Waypoint at(float longitude, float latitude, float altitude) {
    Waypoint w;
    w.longitude = degrees_to_waypoint_units(longitude);
    w.latitude = degrees_to_waypoint_units(latitude);
    w.altitude = altitude;
    w.name = u"001";
    w.description = u"старое";
    return w;
}

TEST(WaypointProperties, ShowsPositionAltitudeAndTexts) {
    UnitSettings s;
    s.position = PositionFormat::degrees_minutes;
    s.elevation = ElevationUnit::feet;
    // The fraction of a degree becomes minutes: 0.8568 × 60 = 51.408. 100 m is 328.08 ft, shown
    // with one decimal as 328.1.
    const WaypointProperties p = waypoint_properties(at(37.5f, -33.8568f, 100.0f), units_with(s));
    EXPECT_EQ(p.latitude, u"S33°51.408'");
    EXPECT_EQ(p.longitude, u"E37°30.000'");
    EXPECT_EQ(p.altitude, u"328.1");
    EXPECT_EQ(p.altitude_unit, u"фт");
    EXPECT_EQ(p.name, u"001");
    EXPECT_EQ(p.description, u"старое");
}

TEST(WaypointProperties, OkWithoutChangesInFeetMovesTheAltitudeOnlyByTheShownRounding) {
    UnitSettings s;
    s.elevation = ElevationUnit::feet;
    const Units units = units_with(s);
    // A tenth of a foot, the shown precision, is 0.03048 m.
    const float half_tenth_of_foot = 0.05f / k_feet_per_metre;
    // 0.017 m is less than a tenth of a foot: it shows as 0.1 ft and comes back as 0.0305 m,
    // 0.0135 m off and still within the half step of 0.0152 m.
    for (float metres : {0.0f, 1.0f, 156.37f, 8848.86f, -12.34f, 0.017f}) {
        Waypoint w = at(37.6173f, 55.7558f, metres);
        const WaypointUnits latitude = w.latitude;
        const WaypointUnits longitude = w.longitude;
        apply_waypoint_properties(w, waypoint_properties(w, units), units);
        // The extra one per cent leaves room for single-precision error on top of the rounding.
        EXPECT_NEAR(w.altitude, metres, half_tenth_of_foot * 1.01f) << metres;
        // Minutes with three decimals: within a thousandth of a minute.
        EXPECT_NEAR(waypoint_units_to_degrees(w.latitude), waypoint_units_to_degrees(latitude),
                    0.0005f / 60 + 1e-5f);
        EXPECT_NEAR(waypoint_units_to_degrees(w.longitude), waypoint_units_to_degrees(longitude),
                    0.0005f / 60 + 1e-5f);
    }
}

TEST(WaypointProperties, UnreadableTextsGiveZero) {
    const Units units = units_with(UnitSettings{});
    Waypoint w = at(37.5f, 55.75f, 120.0f);
    WaypointProperties p = waypoint_properties(w, units);
    p.latitude = u"далеко";
    p.altitude = u"высоко";
    p.name = u"";
    apply_waypoint_properties(w, p, units);
    EXPECT_EQ(w.latitude, 0);  // on the equator
    // The longitude text was not touched, so one unreadable field must not disturb its neighbours.
    EXPECT_EQ(w.longitude, degrees_to_waypoint_units(37.5f));
    EXPECT_EQ(w.altitude, 0.0f);
    EXPECT_TRUE(w.name.empty());
}

TEST(WaypointProperties, TypedTextsAreCutAtTheEditCapacity) {
    const Units units = units_with(UnitSettings{});
    Waypoint w = at(0, 0, 0);
    WaypointProperties p = waypoint_properties(w, units);
    // Longer than the capacity, so the applied name must come back shortened rather than refused.
    p.name = std::u16string(300, u'x');
    p.altitude = u"12.5";
    apply_waypoint_properties(w, p, units);
    EXPECT_EQ(w.name.size(), k_property_text_capacity);
    EXPECT_EQ(w.altitude, 12.5f);
}

}  // namespace
}  // namespace tarvo::nav
