#include "map/view_transform.h"

#include <gtest/gtest.h>

#include "map/map_units.h"
#include "platform/registry.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::map {
namespace {

class View : public ::testing::Test {
  protected:
    // The equator, angle 0, step 17 (where P is 40, so U map units are
    // the 40 pixels of the bar), a 240 x 320 page: the plain case.
    static constexpr std::int32_t k_bar = 644245;
    static ViewTransform plain(int scale = 1) {
        ViewTransform v(scale, 0);
        v.set_angle(0);
        v.set_centre(0, 0);
        v.set_zoom(17);
        v.set_page_size(240, 320);
        v.update_anchor(false);
        return v;
    }
};

TEST_F(View, CentreLatitudeIsClampedToEightyDegrees) {
    ViewTransform v;
    v.set_centre(1000, degrees_to_map(85.0));
    EXPECT_EQ(v.centre_y(), 477218588);
    EXPECT_EQ(v.k(), 44);  // cos 80 degrees x 255
    v.set_centre(-5, degrees_to_map(-85.0));
    EXPECT_EQ(v.centre_y(), -477218588);
    EXPECT_EQ(v.centre_x(), -5);
    v.set_centre(0, 0);
    EXPECT_EQ(v.k(), 255);
}

// A view is a plain value: the renderer, the tools and the tests make as many
// as they like without touching the user's settings. The map page stores
// its own.
TEST_F(View, ChangingAViewWritesNoSettings) {
    test::TempHome home;
    ViewTransform v = plain();
    v.set_centre(1000, degrees_to_map(60.0));
    v.set_zoom(12);
    v.set_angle(30);
    v.update_anchor(true);
    v.pan(15, -40);
    const platform::RegistryKey key =
        platform::RegistryKey::open(platform::Hive::current_user, settings::k_settings_key);
    EXPECT_FALSE(key && key.value_name(0));
}

TEST_F(View, ZoomIsClampedAndScalesFollowTheUnitSystem) {
    ViewTransform v(2, 0);
    v.set_zoom(30);
    EXPECT_EQ(v.zoom(), 26);
    v.set_zoom(0);
    EXPECT_EQ(v.s1(), 40000 * 2 / 8);
    EXPECT_EQ(v.s0(), 268435 / 8);
    v.set_distance_system(2);
    EXPECT_EQ(v.s0(), 268435 / 8);  // only at the next set_zoom
    v.set_zoom(9);
    EXPECT_EQ(v.s0(), 1727972 / 8);
    v.set_distance_system(7);  // not a system: the reference length stays
    v.set_zoom(10);
    EXPECT_EQ(v.s0(), 1727972 / 8);
    EXPECT_EQ(v.s1(), 4000 * 2 / 8);
}

TEST_F(View, AnchorMovesDownWhenTheMapTurnsWithTheCourse) {
    ViewTransform v = plain();
    EXPECT_EQ(v.anchor(), (ScreenPoint{120, 160}));
    v.update_anchor(true);
    EXPECT_EQ(v.anchor(), (ScreenPoint{120, 213}));
}

TEST_F(View, FortyPixelsAreTheScaleBar) {
    ViewTransform v = plain();
    EXPECT_EQ(v.map_to_screen(k_bar, 0), (ScreenPoint{160, 160}));
    EXPECT_EQ(v.map_to_screen(0, k_bar), (ScreenPoint{120, 120}));
    EXPECT_EQ(v.map_to_screen(-k_bar, -k_bar), (ScreenPoint{80, 200}));
    ViewTransform hi = plain(2);
    EXPECT_EQ(hi.map_to_screen(k_bar, 0), (ScreenPoint{200, 160}));
    // Every step and unit system: the bar value, U x 40 / P map units, lies
    // 40 pixels right of the anchor (268 map units, 5 m, at step 0).
    for (int system = 0; system < k_distance_system_count; ++system) {
        v.set_distance_system(system);
        for (int step = 0; step < k_zoom_step_count; ++step) {
            v.set_zoom(step);
            const ZoomStep& z = zoom_table()[step];
            const auto bar =
                static_cast<std::int32_t>(std::int64_t{z.reference[system]} * 40 / z.pixel_factor);
            EXPECT_NEAR(v.map_to_screen(bar, 0).x, 160, 1) << step << " " << system;
        }
    }
}

TEST_F(View, RotationTurnsTheMapAboutTheAnchor) {
    ViewTransform v = plain();
    v.set_angle(90);
    EXPECT_EQ(v.cos_a(), 0);
    EXPECT_EQ(v.sin_a(), 1024);
    // With the map turned by 90 degrees, east points up the screen.
    EXPECT_EQ(v.map_to_screen(k_bar, 0), (ScreenPoint{120, 120}));
}

TEST_F(View, ScreenToMapInvertsTheProjection) {
    ViewTransform v = plain();
    v.set_centre(degrees_to_map(24.9), degrees_to_map(60.2));
    v.set_zoom(12);
    for (const int angle : {0, 33, 90, 200, -45}) {
        v.set_angle(angle);
        for (const ScreenPoint p :
             {ScreenPoint{0, 0}, ScreenPoint{239, 319}, ScreenPoint{17, 250}}) {
            const MapPoint m = v.screen_to_map(p);
            const ScreenPoint back = v.map_to_screen(m);
            // Table sines and cosines to 1/1024 and K to 1/255 cost a few
            // pixels at the page corners once the map is turned.
            const int slack = angle == 0 ? 1 : 3;
            EXPECT_NEAR(back.x, p.x, slack) << angle;
            EXPECT_NEAR(back.y, p.y, slack) << angle;
        }
    }
}

TEST_F(View, PanningMovesTheMapWithTheStylus) {
    ViewTransform v = plain();
    v.set_zoom(5);
    for (const int angle : {0, 30, 135}) {
        v.set_centre(1000000, 2000000);
        v.set_angle(angle);
        const MapPoint under_stylus = v.screen_to_map({150, 100});
        v.pan(-20, 35);
        const ScreenPoint now = v.map_to_screen(under_stylus);
        // The drag is turned into whole pixels before scaling, as on the device.
        const int slack = angle == 0 ? 1 : 3;
        EXPECT_NEAR(now.x, 130, slack) << angle;
        EXPECT_NEAR(now.y, 135, slack) << angle;
    }
    v.set_centre(0, k_max_centre_y - 10);
    v.set_angle(0);
    v.pan(0, 100000);  // dragged far down: the centre stays at 80 degrees north
    EXPECT_EQ(v.centre_y(), k_max_centre_y);
}

TEST_F(View, ViewBoundsCoverTheCornersOfThePage) {
    ViewTransform v = plain();
    const MapRect r = v.view_bounds();
    EXPECT_EQ(r.west, v.screen_to_map({0, 0}).x);
    EXPECT_EQ(r.north, v.screen_to_map({0, 0}).y);
    EXPECT_EQ(r.east, v.screen_to_map({239, 319}).x);
    EXPECT_EQ(r.south, v.screen_to_map({239, 319}).y);
    v.set_angle(45);
    const MapRect turned = v.view_bounds();
    EXPECT_LT(turned.west, r.west);  // a turned page needs a larger rectangle
    EXPECT_TRUE(turned.contains({0, 0}));
}

TEST_F(View, BigEnoughMeasuresEitherExtent) {
    ViewTransform v = plain();
    const std::int32_t pixel = k_bar / 40;
    MapRect sliver{0, 0, pixel, 3 * pixel + 10};
    EXPECT_TRUE(v.big_enough(sliver, 2, 2));
    MapRect dot{0, 0, pixel, pixel};
    EXPECT_FALSE(v.big_enough(dot, 2, 2));
    MapRect inverted{10, 10, -1000000, -1000000};
    EXPECT_FALSE(v.big_enough(inverted, 1, 1));
    MapRect whole{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    EXPECT_TRUE(v.big_enough(whole, 10, 10));
}

}  // namespace
}  // namespace tarvo::map
