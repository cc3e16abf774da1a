/*
 * Checks the map view kept in the settings, once in each direction. The first test writes raw
 * values and reads them as a StoredView; the second stores a ViewTransform and reads the raw
 * values back.
 */
#include "map/page/view_settings.h"

#include <gtest/gtest.h>

#include "map/map_units.h"
#include "map/view_transform.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::map {
namespace {

class ViewSettings : public ::testing::Test {
  protected:
    ViewSettings() { settings::open_settings(); }
    ~ViewSettings() override { settings::close_settings(); }

    // As a member it is built before the constructor body opens the settings and destroyed after
    // the destructor body closes them, so it exists for as long as they are open.
    test::TempHome home;
};

TEST_F(ViewSettings, TheAngleIsReadBackOnlyWhileTheMapTurns) {
    EXPECT_EQ(read_stored_view().zoom, 10) << "nothing stored yet";
    settings::set_dword(u"MapAngle", 30);
    settings::set_dword(u"MapXc", static_cast<std::uint32_t>(-2001));
    settings::set_dword(u"MapYc", 4000);
    const StoredView plain = read_stored_view();
    EXPECT_EQ(plain.angle, 0);
    EXPECT_EQ(plain.centre, (MapPoint{-1001, 2000}));  // file units halved, rounding down
    EXPECT_EQ(plain.zoom, 10);

    settings::set_bool(u"RotateMap", true);
    settings::set_dword(u"MapZoom", 3);
    const StoredView turned = read_stored_view();
    EXPECT_EQ(turned.angle, 30);
    EXPECT_EQ(turned.zoom, 3);
}

TEST_F(ViewSettings, TheCentreIsStoredInFileUnits) {
    ViewTransform view;
    // 85 degrees lies beyond the allowed centre, so y comes back as the limit, doubled like x: -5
    // becomes -10.
    view.set_centre(-5, degrees_to_map(85.0));
    store_view_centre(view);
    EXPECT_EQ(static_cast<std::int32_t>(settings::get_dword(u"MapXc", 0)), -10);
    EXPECT_EQ(static_cast<std::int32_t>(settings::get_dword(u"MapYc", 0)), 2 * k_max_centre_y);
    // Zoom is clamped before it is stored: 30 becomes 26.
    view.set_zoom(30);
    view.set_angle(-45);
    store_view_zoom(view);
    store_view_angle(view);
    EXPECT_EQ(settings::get_dword(u"MapZoom", 0), 26u);
    EXPECT_EQ(static_cast<std::int32_t>(settings::get_dword(u"MapAngle", 0)), -45);
}

}  // namespace
}  // namespace tarvo::map
