/*
 * Checks that RecordingDrawContext logs each call together with the state in force at that moment.
 * Without a target it measures text with fixed metrics; with one it forwards the calls and lets
 * the target measure. calls() holds state changes as well, while drawings() leaves only the calls
 * that draw.
 */
#include "platform/draw/recording_draw_context.h"

#include <array>

#include <gtest/gtest.h>

#include "platform/draw/image.h"
#include "platform/draw/qt_draw_context.h"

namespace tarvo::platform {
namespace {

TEST(RecordingDrawContext, RecordsEachCallWithTheStateItWasMadeIn) {
    RecordingDrawContext dc;
    const Pen pen = solid_pen(2, rgb(1, 2, 3));
    dc.select_pen(pen);
    dc.select_brush(solid_brush(rgb(9, 9, 9)));
    dc.set_brush_origin(Point{4, 5});
    dc.set_viewport_origin(Point{-1, 7});
    dc.set_background_mode(BackgroundMode::transparent);
    const std::array<Point, 3> triangle = {{{0, 0}, {5, 0}, {0, 5}}};
    dc.polygon(triangle);
    dc.fill_rect(Rect{1, 2, 3, 4}, solid_brush(rgb(7, 7, 7)));

    const std::vector<DrawCall> drawn = dc.drawings();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].op, DrawOp::polygon);
    EXPECT_EQ(drawn[0].points, std::vector<Point>(triangle.begin(), triangle.end()));
    EXPECT_EQ(drawn[0].pen, pen);
    EXPECT_EQ(drawn[0].brush, solid_brush(rgb(9, 9, 9)));
    EXPECT_EQ(drawn[0].brush_origin, (Point{4, 5}));
    EXPECT_EQ(drawn[0].viewport_origin, (Point{-1, 7}));
    EXPECT_EQ(drawn[0].background_mode, BackgroundMode::transparent);
    EXPECT_EQ(drawn[1].op, DrawOp::fill_rect);
    EXPECT_EQ(drawn[1].brush, solid_brush(rgb(7, 7, 7)));  // the brush passed, not the selected
    // Five state setters plus the polygon and the fill.
    EXPECT_EQ(dc.calls().size(), 7u);
    EXPECT_EQ(dc.calls()[0].op, DrawOp::select_pen);
}

TEST(RecordingDrawContext, MeasuresWithFixedMetricsOnItsOwn) {
    RecordingDrawContext dc;
    Font font;
    font.height = -14;
    dc.select_font(font);
    // Each character counts as half the font height: 4 times 7 is 28. By the same rule 15 pixels
    // hold two characters, and three are 21 wide, which moves the right edge from 3 to 24.
    EXPECT_EQ(dc.text_extent(u"abcd"), (Size{28, 14}));
    EXPECT_EQ(dc.text_fit(u"abcd", 15), 2);
    Rect rect{3, 4, 4, 5};
    EXPECT_EQ(dc.draw_text(rect, u"abc", DT_SINGLELINE | DT_CALCRECT), 14);
    EXPECT_EQ(rect, (Rect{3, 4, 24, 18}));
}

TEST(RecordingDrawContext, PassesCallsOnAndMeasuresWithItsTarget) {
    Image image(40, 20);
    QtDrawContext painter(image);
    // The recorder is given a pointer to the painter, so the painter is declared first and
    // outlives it.
    RecordingDrawContext dc(&painter);
    dc.fill_rect(Rect{0, 0, 5, 5}, solid_brush(rgb(255, 0, 0)));
    // The selection has to reach the painter too, or the two would measure with different fonts.
    dc.select_font(Font{});
    EXPECT_EQ(dc.text_extent(u"Tahoma"), painter.text_extent(u"Tahoma"));
    EXPECT_EQ(painter.font(), Font{});
    EXPECT_EQ(image.pixel(4, 4), rgb(255, 0, 0));
    ASSERT_EQ(dc.drawings().size(), 1u);
}

}  // namespace
}  // namespace tarvo::platform
