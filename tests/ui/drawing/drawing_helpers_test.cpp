/*
 * Checks the shapes and texts that the drawing helpers produce, mostly by drawing into a recording
 * context and comparing the calls it kept: points, rectangles, flags, and the pen, brush and
 * colours in force at each call. The last test paints a real image instead and reads pixels, to
 * show where anchored text ends up. Pens, brushes and fonts come from one shared set, which has to
 * be created before a test draws and is released after it.
 */
#include "ui/drawing/drawing_helpers.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/draw/image.h"
#include "platform/draw/qt_draw_context.h"
#include "platform/draw/recording_draw_context.h"
#include "ui/drawing/drawing_objects.h"

namespace tarvo::ui {
namespace {

using platform::DrawCall;
using platform::DrawOp;
using platform::Point;
using platform::RecordingDrawContext;
using platform::Rect;
using platform::rgb;
using Points = std::vector<Point>;

class DrawingHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override { create_drawing_objects(ScreenMetrics{}); }
    void TearDown() override { release_drawing_objects(); }
};

// The outline starts at the tip and goes round by one side of the head, the shaft and the other
// side. At angle 0 the tip is at 50 + 10 = 60 and the head starts at 60 - 4 = 56, so the 4 is the
// head's length as well as its half width (y from 56 to 64). The shaft runs back to 50 - 10 = 40
// with y from 58 to 62.
TEST_F(DrawingHelpersTest, ArrowPointsFollowTheAngle) {
    struct Case {
        float angle;
        Points points;
    };
    // Half length 10, shaft half width 2, head 4, centred at (50, 60).
    const Case cases[] = {
        {0, {{60, 60}, {56, 64}, {56, 62}, {40, 62}, {40, 58}, {56, 58}, {56, 56}}},
        // Screen y grows downwards: 90 degrees points the tip straight down.
        {90, {{50, 70}, {46, 66}, {48, 66}, {48, 50}, {52, 50}, {52, 66}, {54, 66}}},
        {-90, {{50, 50}, {54, 54}, {52, 54}, {52, 70}, {48, 70}, {48, 54}, {46, 54}}},
        {180, {{40, 60}, {44, 56}, {44, 58}, {60, 58}, {60, 62}, {44, 62}, {44, 64}}},
    };
    for (const Case& c : cases) {
        RecordingDrawContext dc;
        draw_arrow(dc, 50, 60, c.angle, 10, 2, 4);
        const std::vector<DrawCall> drawn = dc.drawings();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].op, DrawOp::polygon);
        EXPECT_EQ(drawn[0].points, c.points) << "angle " << c.angle;
    }
}

TEST_F(DrawingHelpersTest, ArrowUsesTheSelectedPenAndBrush) {
    RecordingDrawContext dc;
    // The arrow selects nothing itself: the polygon must be drawn with whatever pen and brush the
    // caller selected before the call.
    dc.select_pen(drawing_objects().pen_black);
    dc.select_brush(drawing_objects().brush_dark_green);
    draw_arrow(dc, 0, 0, 45, 20, 3, 6);
    const DrawCall call = dc.drawings().at(0);
    EXPECT_EQ(call.pen, drawing_objects().pen_black);
    EXPECT_EQ(call.brush, drawing_objects().brush_dark_green);
    // Tip at 45 degrees: 20 * sin 45 = 14.14, down and right.
    EXPECT_EQ(call.points[0], (Point{14, 14}));
}

// Angle 0 points up here, while draw_arrow's points right; both turn clockwise on the screen. The
// blue tip is at (100 + 40 sin a, 100 - 40 cos a), so 90 gives (140, 100). The red tip is its
// mirror image through the centre, and base_1 lies a quarter turn clockwise from the blue tip, 8
// pixels out.
TEST_F(DrawingHelpersTest, NeedleBlueHalfPointsAlongTheAngle) {
    struct Case {
        float angle;
        Point blue_tip;
        Point red_tip;
        Point base_1;
        Point base_2;
    };
    // Centre (100, 100), half length 40, half width 8.
    const Case cases[] = {
        {0, {100, 60}, {100, 140}, {108, 100}, {92, 100}},
        // The compass turns its needle by minus the course: course 90 sends
        // the blue half to the left.
        {-90, {60, 100}, {140, 100}, {100, 92}, {100, 108}},
        {90, {140, 100}, {60, 100}, {100, 108}, {100, 92}},
        {180, {100, 140}, {100, 60}, {92, 100}, {108, 100}},
    };
    for (const Case& c : cases) {
        RecordingDrawContext dc;
        draw_needle(dc, 100, 100, 40, 8, c.angle);
        const std::vector<DrawCall> drawn = dc.drawings();
        // Two triangles share one base, blue first and red second, so the red brush is the one
        // left selected afterwards.
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].points, (Points{c.base_1, c.base_2, c.blue_tip})) << c.angle;
        EXPECT_EQ(drawn[0].brush, drawing_objects().brush_blue);
        EXPECT_EQ(drawn[0].pen, drawing_objects().pen_black);
        EXPECT_EQ(drawn[1].points, (Points{c.base_1, c.base_2, c.red_tip})) << c.angle;
        EXPECT_EQ(drawn[1].brush, drawing_objects().brush_red);
        EXPECT_EQ(drawn[1].pen, drawing_objects().pen_black);
        // The objects stay selected.
        EXPECT_EQ(dc.pen(), drawing_objects().pen_black);
        EXPECT_EQ(dc.brush(), drawing_objects().brush_red);
    }
}

TEST_F(DrawingHelpersTest, LineIsOneTwoPointPolyline) {
    RecordingDrawContext dc;
    draw_line(dc, 1, 2, 30, 40);
    ASSERT_EQ(dc.drawings().size(), 1u);
    EXPECT_EQ(dc.drawings()[0].op, DrawOp::polyline);
    EXPECT_EQ(dc.drawings()[0].points, (Points{{1, 2}, {30, 40}}));
}

TEST_F(DrawingHelpersTest, TextAtAnchorsInAOnePixelRectangleWithoutClipOrPrefix) {
    RecordingDrawContext dc;
    draw_text_at(dc, 30, 40, u"&Текст", platform::DT_RIGHT | platform::DT_BOTTOM);
    const DrawCall call = dc.drawings().at(0);
    EXPECT_EQ(call.op, DrawOp::draw_text);
    // The right and bottom edges are exclusive, so the rectangle covers just the pixel (30, 40)
    // and the alignment flags work against that pixel. The text is larger than this, so without
    // DT_NOCLIP it would be cut off; DT_NOPREFIX keeps the & as a character and not as an
    // underline mark.
    EXPECT_EQ(call.rect, (Rect{30, 40, 31, 41}));
    EXPECT_EQ(call.text, u"&Текст");
    EXPECT_EQ(call.flags, platform::DT_RIGHT | platform::DT_BOTTOM | platform::DT_SINGLELINE |
                              platform::DT_NOCLIP | platform::DT_NOPREFIX);
}

TEST_F(DrawingHelpersTest, HaloIsWhiteAtTheDiagonalsThenTheColourOnTop) {
    RecordingDrawContext dc;
    const platform::Colour navy = rgb(0, 0, 128);
    draw_text_halo(dc, 10, 20, u"С", platform::DT_CENTER, navy);
    const std::vector<DrawCall> drawn = dc.drawings();
    ASSERT_EQ(drawn.size(), 5u);
    // The four white copies sit one pixel off along each diagonal of (10, 20). The coloured copy
    // has to come last, or the white ones would cover it.
    const Point anchors[] = {{9, 19}, {11, 19}, {9, 21}, {11, 21}, {10, 20}};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].rect.left, anchors[i].x) << i;
        EXPECT_EQ(drawn[i].rect.top, anchors[i].y) << i;
        EXPECT_EQ(drawn[i].text_colour, i < 4 ? rgb(255, 255, 255) : navy) << i;
        // An opaque background would fill the text cell and wipe out the copies drawn before it.
        EXPECT_EQ(drawn[i].background_mode, platform::BackgroundMode::transparent) << i;
        EXPECT_TRUE(drawn[i].flags & platform::DT_CENTER);
    }
}

// The anchoring as it shows on the picture: DT_RIGHT | DT_BOTTOM puts the
// text's bottom-right corner at the anchor, flags 0 its top-left corner.
TEST_F(DrawingHelpersTest, TextAtPutsTheTextCornerOnTheAnchor) {
    // right and bottom tell which side of the text cell must fall on the anchor.
    struct Case {
        std::uint32_t flags;
        bool right;
        bool bottom;
    };
    const Case cases[] = {
        {0, false, false},
        {platform::DT_RIGHT | platform::DT_BOTTOM, true, true},
        {platform::DT_RIGHT, true, false},
        {platform::DT_BOTTOM, false, true},
    };
    for (const Case& c : cases) {
        platform::Image image(200, 100);
        platform::Size extent;
        {
            platform::QtDrawContext dc(image);
            dc.select_font(drawing_objects().font_14);
            // An opaque blue background fills the whole text cell, so its corners can be found
            // whatever the shape of the letters.
            dc.set_background_mode(platform::BackgroundMode::opaque);
            dc.set_background_colour(rgb(0, 0, 255));
            extent = dc.text_extent(u"Широта:");
            draw_text_at(dc, 100, 50, u"Широта:", c.flags);
        }
        // The opaque cell's corner pixels: the anchor pixel itself is the
        // corner of the cell.
        const int left = c.right ? 100 - extent.width + 1 : 100;
        // The + 1 makes the cell end on the anchor pixel instead of just before it: with a height
        // of 16 and DT_BOTTOM, top is 50 - 16 + 1 = 35 and the last row is 35 + 16 - 1 = 50.
        const int top = c.bottom ? 50 - extent.height + 1 : 50;
        const int right = left + extent.width - 1;
        const int bottom = top + extent.height - 1;
        EXPECT_EQ(image.pixel(c.right ? right : left, c.bottom ? bottom : top), rgb(0, 0, 255))
            << "flags " << c.flags;
        // One pixel past the corner, first sideways and then vertically, must still be white.
        // Together with the blue corner this fixes the cell's edges exactly, so a shift of a
        // single pixel fails.
        EXPECT_EQ(image.pixel(c.right ? right + 1 : left - 1, c.bottom ? bottom : top),
                  rgb(255, 255, 255))
            << "flags " << c.flags;
        EXPECT_EQ(image.pixel(c.right ? right : left, c.bottom ? bottom + 1 : top - 1),
                  rgb(255, 255, 255))
            << "flags " << c.flags;
    }
}

}  // namespace
}  // namespace tarvo::ui
