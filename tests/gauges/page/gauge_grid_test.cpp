// The grid of the gauges page: how many cells fit, where they lie, which
// slot each shows and which cell a tap hits.

#include "gauges/page/gauge_grid.h"

#include <gtest/gtest.h>

namespace tarvo::gauges {
namespace {

TEST(GaugeSlotIndex, FirstTwoColumnsAlternateThenOneColumnOfEight) {
    struct Case {
        int column, row, slot;
    };
    const Case cases[] = {
        {0, 0, 0},  {1, 0, 1},  {0, 1, 2},  {1, 1, 3},  {0, 7, 14}, {1, 7, 15},
        {2, 0, 16}, {2, 7, 23}, {3, 0, 24}, {3, 7, 31}, {3, 9, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gauge_slot_index(c.column, c.row), c.slot) << c.column << "," << c.row;
    }
}

TEST(GaugeGrid, CellsThatFitThePage) {
    struct Case {
        int width, height, cell_width, cell_height, columns, rows;
    };
    const Case cases[] = {
        {240, 320, 120, 52, 2, 6},  // portrait, big: 320 / 52
        {240, 320, 80, 33, 3, 8},   // portrait, small: 9 rows fit, 8 shown
        {320, 240, 120, 52, 2, 4},  // landscape, big
        {320, 240, 80, 33, 4, 7},   // landscape, small
        {640, 480, 160, 66, 4, 7},  // 192 dpi, small
        {1024, 768, 80, 33, 4, 8},  // never more than 4 × 8
        {79, 320, 80, 33, 0, 8},    // narrower than a cell: nothing
        {0, 0, 80, 33, 0, 0},
    };
    for (const Case& c : cases) {
        const GaugeGrid grid(c.width, c.height, c.cell_width, c.cell_height);
        EXPECT_EQ(grid.columns(), c.columns) << c.width << "x" << c.height;
        EXPECT_EQ(grid.rows(), c.rows) << c.width << "x" << c.height;
    }
}

TEST(GaugeGrid, CellsAreStretchedToFillThePage) {
    const GaugeGrid grid(240, 320, 80, 33);
    // 239 pixels across three columns, 320 down eight rows.
    EXPECT_EQ(grid.cell(0, 0), (platform::Rect{0, 0, 79, 40}));
    EXPECT_EQ(grid.cell(1, 1), (platform::Rect{79, 40, 159, 80}));
    EXPECT_EQ(grid.cell(2, 7), (platform::Rect{159, 280, 239, 320}));
}

TEST(GaugeGrid, TapsHitTheCellUnderThem) {
    const GaugeGrid portrait(240, 320, 80, 33);  // 3 × 8
    struct Case {
        int x, y, slot;
    };
    const Case cases[] = {
        {0, 0, 0},      {100, 0, 1},
        {0, 41, 2},     {0, 319, 14},  // the lowest pixel row is row 8
        {239, 0, 16},                  // the last pixel column is the last column
        {239, 319, 23}, {170, 130, 19},
        {-5, -5, 0},    {500, 900, 23},  // outside the page: the nearest cell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(portrait.cell_at(c.x, c.y), c.slot) << c.x << "," << c.y;
    }
    const GaugeGrid wide(320, 240, 80, 33);  // 4 × 7
    EXPECT_EQ(wide.cell_at(319, 239), 30);
    EXPECT_EQ(wide.cell_at(250, 0), 24);
    EXPECT_EQ(wide.cell_at(200, 0), 16);
}

TEST(GaugeGrid, NoCellOnAPageTooSmall) {
    EXPECT_EQ(GaugeGrid(50, 320, 80, 33).cell_at(10, 10), -1);
    EXPECT_EQ(GaugeGrid(1, 1, 80, 33).cell_at(0, 0), -1);
}

}  // namespace
}  // namespace tarvo::gauges
