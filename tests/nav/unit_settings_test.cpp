// The units as stored: a value out of its range reads as the nearest one the
// options page offers, never as an enumerator nobody handles.
#include <gtest/gtest.h>

#include "nav/temp_home.h"
#include "nav/units.h"
#include "settings/settings.h"

namespace tarvo::nav {
namespace {

TEST(UnitSettings, StoredValuesOutOfRangeReadAsTheNearestUnit) {
    test::TempHome home;
    settings::set_dword(u"OptionDistanceUnit", 7);
    settings::set_dword(u"OptionElevationUnit", 0x80000000u);
    settings::set_dword(u"OptionAreaUnit", 4);
    settings::set_dword(u"OptionAzimuthFormat", 2);
    settings::set_dword(u"OptionPositionFormat", 0);
    const UnitSettings units = read_unit_settings();
    EXPECT_EQ(units.distance, DistanceUnit::statute);
    EXPECT_EQ(units.elevation, ElevationUnit::feet);
    EXPECT_EQ(units.area, AreaUnit::hectares);
    EXPECT_EQ(units.azimuth, AzimuthFormat::compass_points);
    EXPECT_EQ(units.position, PositionFormat::degrees);
    settings::close_settings();
}

}  // namespace
}  // namespace tarvo::nav
