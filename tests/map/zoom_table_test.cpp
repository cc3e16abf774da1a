/*
 * Pins the zoom table to known numbers and checks the two lookups built on it. The first test
 * compares the table row by row. The other two use the same level bits to go from bits to a step,
 * and from a step and detail setting to the bits required.
 */
#include "map/zoom_table.h"

#include <gtest/gtest.h>

namespace tarvo::map {
namespace {

TEST(ZoomTable, ReproducesEveryStep) {
    struct Row {
        int bits, p;
        std::int32_t metric, nautical, statute;
    };
    // The row index is the zoom step. The nautical and statute columns agree up to step 8 and part
    // at step 9, where the imperial bar changes from feet to miles.
    const Row rows[k_zoom_step_count] = {
        {29, 40000, 268435, 327276, 327276},    {28, 40000, 429496, 490914, 490914},
        {27, 40000, 644245, 818191, 818191},    {27, 40000, 1073741, 1309106, 1309106},
        {26, 40000, 1610612, 1963659, 1963659}, {25, 40000, 2684354, 3272765, 3272765},
        {25, 40000, 4294967, 4909147, 4909147}, {24, 4000, 644245, 818191, 818191},
        {23, 4000, 1073741, 1309106, 1309106},  {23, 4000, 1610612, 1988569, 1727972},
        {22, 4000, 2684354, 2982854, 2591959},  {21, 4000, 4294967, 4971424, 4319931},
        {21, 400, 644245, 695999, 604790},      {20, 400, 1073741, 994284, 863986},
        {19, 400, 1610612, 1491427, 1295979},   {18, 400, 2684354, 2485712, 2159965},
        {18, 400, 4294967, 3977139, 3455945},   {17, 40, 644245, 695999, 604790},
        {16, 40, 1073741, 994284, 863986},      {16, 40, 1610612, 1491427, 1295979},
        {15, 40, 2684354, 2485712, 2159965},    {14, 40, 4294967, 3977139, 3455945},
        {14, 40, 6442450, 6959994, 6047904},    {13, 40, 10737418, 9942849, 8639863},
        {12, 40, 16106127, 14914273, 12959795}, {12, 40, 26843545, 24857123, 21599659},
        {11, 40, 42949672, 39771397, 34559455},
    };
    for (int step = 0; step < k_zoom_step_count; ++step) {
        const ZoomStep& z = zoom_table()[step];
        EXPECT_EQ(z.level_bits, rows[step].bits) << step;
        EXPECT_EQ(z.pixel_factor, rows[step].p) << step;
        EXPECT_EQ(z.reference[0], rows[step].metric) << step;
        EXPECT_EQ(z.reference[1], rows[step].nautical) << step;
        EXPECT_EQ(z.reference[2], rows[step].statute) << step;
    }
    EXPECT_EQ(zoom_table()[12].metric_bar, 1.2);
    EXPECT_EQ(zoom_table()[12].metric_bar_unit, BarUnit::kilometre);
    EXPECT_EQ(zoom_table()[8].imperial_bar_unit, BarUnit::foot);
    EXPECT_EQ(zoom_table()[9].imperial_bar_unit, BarUnit::mile);
}

TEST(ZoomTable, LevelBitsGiveTheLargestStepWithThem) {
    // Where two steps share their bits the later one wins: 27 belongs to steps 2 and 3 and gives
    // 3. Bits found in no row, such as 30, 10 and 0, give step 0.
    const std::pair<int, int> cases[] = {{29, 0},  {27, 3},  {23, 9},  {21, 12}, {18, 16}, {16, 19},
                                         {14, 22}, {12, 25}, {11, 26}, {30, 0},  {10, 0},  {0, 0}};
    for (const auto& [bits, step] : cases) {
        EXPECT_EQ(zoom_step_of_level_bits(bits), step) << bits;
    }
}

TEST(ZoomTable, RequiredBitsFollowTheDetailSetting) {
    // The detail setting is subtracted from the step, and the result is held within the table.
    // Step 10 with detail 2 reads row 8, 1 - 3 = -2 reads row 0, and 25 + 3 = 28 reads row 26.
    EXPECT_EQ(required_level_bits(10, 0), 22);
    EXPECT_EQ(required_level_bits(10, 2), 23);   // step 8
    EXPECT_EQ(required_level_bits(1, 3), 29);    // below step 0
    EXPECT_EQ(required_level_bits(25, -3), 11);  // beyond step 26
}

}  // namespace
}  // namespace tarvo::map
