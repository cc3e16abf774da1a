/*
 * Checks that a navigation target is kept in the settings, announced to listeners and dropped when
 * navigation stops. goTo writes two coordinates and a flag, and navigation_target reads them back.
 * The unit tests at the end cover the conversion between map points and waypoint units.
 */
#include "nav/navigation_target.h"

#include <gtest/gtest.h>

#include "nav/route_commands.h"
#include "settings/settings.h"
#include "temp_home.h"

namespace tarvo::nav {
namespace {

class NavigationTargetTest : public ::testing::Test {
  protected:
    // The temporary home is a member, so it exists before the settings open, and it goes away only
    // after the destructor has closed them.
    NavigationTargetTest() { settings::open_settings(); }
    ~NavigationTargetTest() override {
        // A test's notice may hold a reference to a local variable of that test, so it must not
        // outlive it.
        set_target_changed_notice({});
        settings::close_settings();
    }
    test::TempHome home;
};

TEST_F(NavigationTargetTest, GoToStoresTheTargetAndTellsTheGauges) {
    int told = 0;
    set_target_changed_notice([&told] {
        ++told;
        EXPECT_TRUE(navigation_target().has_value()) << "stored before the gauges hear of it";
    });
    const WaypointUnits west = degrees_to_waypoint_units(-122.5f);
    const WaypointUnits south = degrees_to_waypoint_units(-33.75f);
    goTo(west, south);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(settings::get_bool(u"Navigation", false));
    // The settings hold unsigned values, so negative coordinates are compared as their 32-bit
    // patterns.
    EXPECT_EQ(settings::get_dword(u"GoTo_x", 0), static_cast<std::uint32_t>(west));
    EXPECT_EQ(settings::get_dword(u"GoTo_y", 0), static_cast<std::uint32_t>(south));
    EXPECT_EQ(navigation_target(), (NavigationTarget{west, south}));
}

TEST_F(NavigationTargetTest, TheTargetSurvivesARestartUntilNavigationStops) {
    goTo(123456789, -98765432);
    settings::close_settings();
    settings::open_settings();
    EXPECT_EQ(navigation_target(), (NavigationTarget{123456789, -98765432}));

    EXPECT_TRUE(run_route_command(k_command_stop_navigation, {}));
    settings::close_settings();
    settings::open_settings();
    // The default is true here, so false can only come from a stored flag.
    EXPECT_FALSE(settings::get_bool(u"Navigation", true));
    EXPECT_EQ(navigation_target(), std::nullopt);
    EXPECT_EQ(settings::get_dword(u"GoTo_x", 0), 123456789u) << "only the flag goes off";
}

TEST(NavigationTargetUnits, AWaypointUnitIsHalfAMapUnit) {
    const map::MapPoint cases[] = {{0, 0}, {223696000, 333836000}, {-1073741824, -1}, {1, -1}};
    for (const map::MapPoint p : cases) {
        const NavigationTarget t = target_at(p);
        // Doubling is done unsigned to avoid signed overflow. The lowest case, -1073741824,
        // becomes exactly the smallest 32-bit value.
        EXPECT_EQ(t.longitude, static_cast<WaypointUnits>(static_cast<std::uint32_t>(p.x) * 2u));
        EXPECT_EQ(target_map_point(t), p) << p.x << ", " << p.y;
    }
    // Both sides come to about 37.5 degrees.
    EXPECT_NEAR(waypoint_units_to_degrees(target_at({223696000, 0}).longitude),
                223696000 * 1.6763806e-7, 1e-5);
}

TEST_F(NavigationTargetTest, NoTargetOnAFreshDevice) {
    EXPECT_EQ(navigation_target(), std::nullopt);
}

}  // namespace
}  // namespace tarvo::nav
