/*
 * Checks the conversions between degrees, file units and map units, where 180 degrees are 2^30 map
 * units.
 */
#include "map/map_units.h"

#include <gtest/gtest.h>

namespace tarvo::map {
namespace {

TEST(MapUnits, DegreesFileUnitsAndMetres) {
    EXPECT_EQ(degrees_to_map(1.0), 5965233);  // 5965232.5 rounded half up
    EXPECT_EQ(degrees_to_map(-1.0), -5965232);
    EXPECT_EQ(degrees_to_map(0.0), 0);
    EXPECT_EQ(degrees_to_map(180.0), 1073741824);
    EXPECT_NEAR(map_to_degrees(1073741824), 180.0, 1e-4);
    EXPECT_NEAR(map_to_degrees(degrees_to_map(55.75)), 55.75, 1e-5);
    // A file unit is half a map unit; -3 / 2 would give -1 instead.
    EXPECT_EQ(file_to_map(-3), -2);  // arithmetic shift
    EXPECT_EQ(map_to_file(-2), -4);
    EXPECT_DOUBLE_EQ(k_metres_per_map_unit, 0.01862645149230957);
    EXPECT_NEAR(k_map_units_per_metre, 53.6870912, 1e-9);
}

}  // namespace
}  // namespace tarvo::map
