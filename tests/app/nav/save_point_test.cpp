/*
 * Checks how a point to save is put together from the map centre and a receiver fix, and how
 * save_point() then takes it through the waypoint dialog into a store. The dialog is modal, so the
 * driver is armed before each save_point() call and presses a button from inside the dialog's
 * loop.
 */
#include "app/nav/save_point.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "app/nav/dialog_driver.h"
#include "app/nav/waypoint_dialog.h"
#include "map/map_units.h"
#include "map/view_transform.h"
#include "nav/temp_home.h"
#include "platform/clock.h"
#include "platform/resources/language.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace tarvo::nav {
namespace {

class SavePointTest : public ::testing::Test {
  protected:
    SavePointTest() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
    }
    ~SavePointTest() override { settings::close_settings(); }

    // Time and altitude are always filled in, so the flags alone decide whether the code under
    // test may use them. The start tick is the current one, which makes the fix fresh.
    static gps::GpsFix fix_with(std::uint32_t flags) {
        gps::GpsFix fix;
        fix.flags = flags;
        fix.time = 46000.5;
        fix.altitude = 151.5f;
        fix.startTick = platform::tick_count();
        return fix;
    }

    test::TempHome home;
    test::DialogDriver driver;
    const MapCentre centre{37.5f, 55.75f};
};

TEST_F(SavePointTest, TheHeldButtonTakesOnlyWhatTheFixHas) {
    const SavePoint bare = save_point_held(centre, fix_with(0));
    EXPECT_EQ(bare.time, 0.0);
    EXPECT_EQ(bare.altitude, 0.0f);
    const SavePoint full = save_point_held(centre, fix_with(gps::Time | gps::Altitude));
    EXPECT_EQ(full.time, 46000.5);
    EXPECT_EQ(full.altitude, 151.5f);
    EXPECT_EQ(full.centre.x_degrees, centre.x_degrees);
    EXPECT_EQ(full.centre.y_degrees, centre.y_degrees);
}

TEST_F(SavePointTest, TheMenuCommandFallsBackToTheClock) {
    EXPECT_EQ(save_point_now(centre, fix_with(gps::Time)).time, 46000.5) << "a fresh fix";
    const double now = platform::system_time_to_variant(platform::system_time()).value_or(0);
    const SavePoint clock = save_point_now(centre, fix_with(gps::Altitude));
    // Times are in days, so 1.0 / 24 / 60 allows one minute between the two clock readings. The
    // fix does hold a time, 46000.5, but its flag is not set and it must be ignored.
    EXPECT_NEAR(clock.time, now, 1.0 / 24 / 60) << "no fix time: the clock";
    EXPECT_EQ(clock.altitude, 151.5f);
}

TEST_F(SavePointTest, TheViewCentreIsTheMapCentreInDegrees) {
    map::ViewTransform view;
    // Longitude goes first, then latitude. Two different negative values would expose swapped axes
    // or a lost sign.
    view.set_centre(map::degrees_to_map(-70.25), map::degrees_to_map(-33.5));
    const MapCentre centre = map_centre_of(view);
    EXPECT_NEAR(centre.x_degrees, -70.25, 1e-5);
    EXPECT_NEAR(centre.y_degrees, -33.5, 1e-5);
}

// Cancel must leave the list empty and no file behind, yet the number it used is not given out
// again. OK must write the file itself, which is why the result is read through a second store on
// the same path and not from the first one's memory.
TEST_F(SavePointTest, OkSavesTheNewPointAndCancelTakesItBack) {
    const std::u16string path = home.file16("Waypoints.bin");
    WaypointStore store(path);

    driver.when_open([](ui::Dialog& d) { d.item_as<QPushButton>(ui::k_command_cancel)->click(); });
    EXPECT_FALSE(save_point(nullptr, store, {centre, 46000.5, 10}));
    EXPECT_TRUE(driver.seen);
    EXPECT_TRUE(store.waypoints().empty());
    EXPECT_FALSE(std::filesystem::exists(platform::to_utf8(path))) << "nothing written";

    QString shown_name;
    driver.when_open([&shown_name](ui::Dialog& d) {
        shown_name = d.item_as<QLineEdit>(waypoint_dialog::k_name)->text();
        d.item_as<QPushButton>(ui::k_command_ok)->click();
    });
    EXPECT_TRUE(save_point(nullptr, store, {centre, 46000.5, 10}));
    EXPECT_EQ(shown_name, QStringLiteral("002")) << "the cancelled point still holds 001";

    WaypointStore reloaded(path);
    EXPECT_EQ(reloaded.loadWaypoints(), WaypointStore::LoadResult::loaded);
    ASSERT_FALSE(reloaded.waypoints().empty());
    const Waypoint& saved = *reloaded.waypoints().begin();
    EXPECT_EQ(saved.name, u"002");
    EXPECT_EQ(saved.created, 46000.5);
    EXPECT_NEAR(waypoint_units_to_degrees(saved.longitude), 37.5, 1e-4);
    EXPECT_NEAR(waypoint_units_to_degrees(saved.latitude), 55.75, 1e-4);
}

}  // namespace
}  // namespace tarvo::nav
