/*
 * Checks how a screen is divided between the map and a strip of gauge cells, and how a tap is
 * matched to a cell. A cell is about 80 by 33 pixels times the scale. Portrait screens get a row
 * at the bottom and landscape screens a column at the right, with the rest left as the usable
 * area.
 */
#include "map/page/gauge_area.h"

#include <gtest/gtest.h>

namespace tarvo::map {
namespace {

TEST(GaugeArea, PortraitRowHoldsAsManyCellsAsFit) {
    const GaugeArea area = gauge_area(240, 320, 1, 1, true);
    ASSERT_EQ(area.cell_count(), 3);
    EXPECT_FALSE(area.landscape);
    for (const platform::Rect& cell : area.cells) {
        EXPECT_TRUE(cell.width() == 79 || cell.width() == 80) << cell.left;
        EXPECT_EQ(cell.top, 320 - 33);
        EXPECT_EQ(cell.bottom, 320);
    }
    EXPECT_EQ(area.cells.back().right, 239);
    EXPECT_EQ(area.usable, (platform::Rect{0, 0, 240, 287}));
}

// At 320 by 240 the column takes 80 pixels and leaves 240. Seven cells of 33 would end at 231, but
// the last one ends at 240, so the cells share out the spare pixels.
TEST(GaugeArea, LandscapeColumnAndDoubleScale) {
    const GaugeArea small = gauge_area(320, 240, 1, 1, true);
    EXPECT_TRUE(small.landscape);
    EXPECT_EQ(small.cell_count(), 7);  // 240 / 33
    EXPECT_EQ(small.usable.right, 240);
    EXPECT_EQ(small.cells[6].bottom, 240);

    const GaugeArea large = gauge_area(480, 640, 2, 2, true);
    EXPECT_EQ(large.cell_count(), 3);  // 480 / 160
    EXPECT_EQ(large.usable.bottom, 640 - 66);

    const GaugeArea tall = gauge_area(640, 2000, 1, 1, true);
    EXPECT_TRUE(!tall.landscape);
    EXPECT_EQ(tall.cell_count(), 8);  // never more than the slots
}

TEST(GaugeArea, TapsFindTheirCell) {
    struct Case {
        int width, height, x, y, cell;
    };
    const Case cases[] = {
        {240, 320, 200, 300, 2},                             // portrait row, three cells
        {240, 320, 10, 300, 0},   {240, 320, 200, 200, -1},  // above the row: the map
        {320, 240, 300, 239, 6},                             // landscape column, seven cells
        {320, 240, 200, 100, -1}, {60, 320, 30, 300, -1},    // a row too narrow for any cell
    };
    for (const Case& c : cases) {
        const GaugeArea area = gauge_area(c.width, c.height, 1, 1, true);
        EXPECT_EQ(area.cell_at(c.x, c.y), c.cell) << c.width << "x" << c.height << " " << c.x;
    }
    // With the last argument false there are no cells: a tap that would hit cell 2 finds none, and
    // the whole screen is usable.
    EXPECT_EQ(gauge_area(240, 320, 1, 1, false).cell_at(200, 300), -1);
    EXPECT_EQ(gauge_area(240, 320, 1, 1, false).usable, (platform::Rect{0, 0, 240, 320}));
}

}  // namespace
}  // namespace tarvo::map
