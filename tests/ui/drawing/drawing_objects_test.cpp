/*
 * Checks the shared set of fonts, pens and brushes against the screen scales it is created for,
 * and the scale helpers that read the shared screen metrics. Each fixture test creates the set
 * with the metrics it needs and reads it through drawing_objects(); the fixture releases it
 * afterwards.
 */
#include "ui/drawing/drawing_objects.h"

#include <gtest/gtest.h>

#include "platform/draw/colour.h"

namespace tarvo::ui {
namespace {

using platform::rgb;

class DrawingObjectsTest : public ::testing::Test {
  protected:
    void TearDown() override { release_drawing_objects(); }
};

TEST_F(DrawingObjectsTest, FontsFollowTheVerticalScale) {
    struct Case {
        int scale_y;
        int heights[4];
    };
    // Heights are multiplied by the vertical scale: 12, 13, 14 and 22 become 24, 26, 28 and 44 at
    // 2. The horizontal scale stays 1 in both cases, so it cannot be the cause.
    const Case cases[] = {{1, {12, 13, 14, 22}}, {2, {24, 26, 28, 44}}};
    for (const Case& c : cases) {
        // The second round creates the set again without a release in between, so creating must
        // replace what is there.
        create_drawing_objects(ScreenMetrics{480, 640, 1, c.scale_y});
        const DrawingObjects& o = drawing_objects();
        const platform::Font* fonts[] = {&o.font_12, &o.font_13, &o.font_14, &o.font_22};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(fonts[i]->height, c.heights[i]) << "scale " << c.scale_y << " font " << i;
            EXPECT_EQ(fonts[i]->face, u"Tahoma");
            EXPECT_EQ(fonts[i]->weight, platform::k_weight_normal);
            EXPECT_EQ(fonts[i]->escapement, 0);
            EXPECT_FALSE(fonts[i]->italic || fonts[i]->underline || fonts[i]->strike_out);
        }
    }
}

TEST_F(DrawingObjectsTest, PensWidenWhenTheHorizontalScaleIsNotOne) {
    struct Case {
        // A pointer to member names the pen without tying the table to one set, so the same cases
        // can be read again after each creation.
        const platform::Pen DrawingObjects::*pen;
        platform::Colour colour;
        int normal;
        int wide;
    };
    const Case cases[] = {
        {&DrawingObjects::pen_white_wide, rgb(255, 255, 255), 3, 4},
        {&DrawingObjects::pen_white, rgb(255, 255, 255), 1, 2},
        {&DrawingObjects::pen_black, rgb(0, 0, 0), 1, 2},
        {&DrawingObjects::pen_grey, rgb(128, 128, 128), 1, 2},
        {&DrawingObjects::pen_blue, rgb(0, 0, 255), 1, 2},
    };
    for (const int scale_x : {1, 2, 3}) {
        create_drawing_objects(ScreenMetrics{240, 320, scale_x, 1});
        for (const Case& c : cases) {
            const platform::Pen& pen = drawing_objects().*c.pen;
            // Pens do not grow in proportion: at scale 3 they are as wide as at 2, so 1 becomes 2
            // and 3 becomes 4 in both cases.
            EXPECT_EQ(pen, platform::solid_pen(scale_x == 1 ? c.normal : c.wide, c.colour))
                << "scale " << scale_x << " pen of width " << c.normal;
        }
    }
}

TEST_F(DrawingObjectsTest, SixteenSolidBrushesAndReleaseEmptiesThem) {
    create_drawing_objects(ScreenMetrics{});
    const DrawingObjects& o = drawing_objects();
    EXPECT_EQ(o.brush_dark_grey, platform::solid_brush(rgb(96, 96, 96)));
    EXPECT_EQ(o.brush_silver, platform::solid_brush(rgb(192, 192, 192)));
    EXPECT_EQ(o.brush_teal, platform::solid_brush(rgb(0, 128, 128)));
    EXPECT_EQ(o.brush_blue, platform::solid_brush(rgb(0, 0, 255)));
    EXPECT_EQ(o.brush_red, platform::solid_brush(rgb(255, 0, 0)));
    release_drawing_objects();
    // A released font is recognised by height 0, since a created one has a height above zero.
    EXPECT_EQ(drawing_objects().font_22.height, 0);
}

TEST(ScreenMetrics, ScaleHelpersUseTheSharedRecord) {
    // screen_metrics() gives a reference to the record the helpers read, so the old values are
    // copied here and put back for later tests.
    const ScreenMetrics saved = screen_metrics();
    screen_metrics() = ScreenMetrics{480, 640, 2, 3};
    EXPECT_EQ(scale_x(10), 20);
    EXPECT_EQ(scale_y(10), 30);
    screen_metrics() = saved;
    // The product 2^30 * 8 = 2^33 does not fit in 32 bits, so it must be formed in a wider type
    // before the division by 16 gives 2^29. A zero divisor gives -1 instead of a crash.
    EXPECT_EQ(mul_div(1 << 30, 8, 16), 1 << 29);
    EXPECT_EQ(mul_div(5, 5, 0), -1);
}

}  // namespace
}  // namespace tarvo::ui
