#include "nav/waypoint.h"

#include <gtest/gtest.h>

namespace tarvo::nav {
namespace {

TEST(WaypointUnits, DegreesToStoredIntegersAndBack) {
    struct Case {
        float degrees;
        WaypointUnits units;
    };
    const Case cases[] = {
        {0.0f, 0},
        // x + 0.5 rounds to even in single precision before the floor.
        {1.0f, 11930466},
        {-1.0f, -11930464},
        {2.0f, 23860930},
        {90.0f, 1073741824},  // 90 × 11930465 rounds to 2^30 in single precision
        {-90.0f, -1073741824},
        {180.0f, INT32_MIN},  // the same meridian as -180
        {-180.0f, INT32_MIN},
        {190.0f, -2028178944},  // beyond 180 wraps around the circle, as -170
    };
    for (const Case& c : cases) {
        EXPECT_EQ(degrees_to_waypoint_units(c.degrees), c.units) << c.degrees;
    }
    EXPECT_FLOAT_EQ(waypoint_units_to_degrees(1073741824), 90.0f);
    EXPECT_FLOAT_EQ(waypoint_units_to_degrees(-11930464), -1.0f);
    EXPECT_NEAR(waypoint_units_to_degrees(degrees_to_waypoint_units(55.7512f)), 55.7512f, 1e-5f);
}

TEST(WaypointUnits, AnyTypedAngleConvertsWithoutOverflow) {
    for (float degrees : {1e9f, -1e9f, 3.4e38f, -3.4e38f, 540.0f, -720.0f}) {
        const WaypointUnits u = degrees_to_waypoint_units(degrees);
        (void)u;  // defined, whatever it is: the sanitizers watch the conversion
    }
    EXPECT_EQ(degrees_to_waypoint_units(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(degrees_to_waypoint_units(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace tarvo::nav
