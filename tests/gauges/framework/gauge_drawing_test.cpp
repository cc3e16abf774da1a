/*
 * Draws cells, values and trend arrows into a recording context and compares fonts, colours and
 * positions with figures worked out by hand. Each test runs at scale 1 and at scale 2. The scale
 * has to be in the screen metrics before the drawing objects are created, because the font heights
 * follow from it. Text widths follow from those heights in turn, and they decide whether a value
 * is drawn in the normal or the reduced font. Gauges are made on the spot with fixed texts, so no
 * catalogue is registered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fake_gauge.h"
#include "gauges/gauge.h"
#include "gauges/gauge_drawing.h"
#include "platform/draw/recording_draw_context.h"
#include "platform/draw/text_flags.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::gauges {
namespace {

using platform::DrawCall;
using platform::DrawOp;
using platform::rgb;
using test::EventLog;
using test::FakeGauge;

// The recording context measures every character as half the font's height
// wide, so the widths below follow from the font heights alone.
class GaugeDrawingTest : public ::testing::TestWithParam<int> {
  protected:
    // The metrics are saved first because they are shared by the whole program and TearDown has to
    // put them back. The gauge objects are created after the common ones and deleted before them.
    void SetUp() override {
        saved_metrics_ = ui::screen_metrics();
        ui::screen_metrics().scale_x = scale();
        ui::screen_metrics().scale_y = scale();
        ui::create_drawing_objects();
        create_gauge_drawing_objects();
    }
    void TearDown() override {
        delete_gauge_drawing_objects();
        ui::release_drawing_objects();
        ui::screen_metrics() = saved_metrics_;
    }

    int scale() const { return GetParam(); }

    std::vector<DrawCall> texts() const {
        std::vector<DrawCall> result;
        for (const DrawCall& call : dc_.calls()) {
            if (call.op == DrawOp::draw_text) {
                result.push_back(call);
            }
        }
        return result;
    }

    platform::RecordingDrawContext dc_;
    ui::ScreenMetrics saved_metrics_;
};

INSTANTIATE_TEST_SUITE_P(Scales, GaugeDrawingTest, ::testing::Values(1, 2));

TEST_P(GaugeDrawingTest, FontsAndBrushFollowTheScreen) {
    // Refers to the fonts in the shared objects; heights are at scale 1 and get multiplied below.
    struct Row {
        const platform::Font& font;
        int height;
        int weight;
    };
    const GaugeDrawingObjects& objects = gauge_drawing_objects();
    const Row rows[] = {
        {objects.small.caption, 11, 400},       {objects.big.caption, 14, 400},
        {objects.small.value, 17, 700},         {objects.big.value, 23, 700},
        {objects.small.reduced_value, 13, 700}, {objects.big.reduced_value, 20, 700},
        {objects.small.unit, 13, 400},          {objects.big.unit, 17, 400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        EXPECT_EQ(row.font.face, u"Tahoma");
        EXPECT_EQ(row.font.height, row.height * scale());  // positive: a cell height
        EXPECT_EQ(row.font.width, 0);
        EXPECT_EQ(row.font.weight, row.weight);
        EXPECT_FALSE(row.font.italic || row.font.underline || row.font.strike_out);
    }
    EXPECT_EQ(objects.light_grey, platform::solid_brush(rgb(247, 247, 247)));

    EXPECT_EQ(nominal_cell_size(true).width, 80 * scale());
    EXPECT_EQ(nominal_cell_size(true).height, 33 * scale());
    EXPECT_EQ(nominal_cell_size(false).width, 120 * scale());
    EXPECT_EQ(nominal_cell_size(false).height, 52 * scale());
}

TEST_P(GaugeDrawingTest, CellWithoutATypeIsAnEmptyFrame) {
    for (const bool white : {true, false}) {
        SCOPED_TRACE(white);
        dc_.clear();
        draw_gauge_cell(dc_, true, 10, 20, 100, 40, find_gauge_type(u""), white);

        // One call in all: without a type there is neither a caption nor a hyphen.
        const std::vector<DrawCall> drawn = dc_.drawings();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].op, DrawOp::rectangle);
        // The frame covers 10 ... 110 and 20 ... 60, both edges included.
        EXPECT_EQ(drawn[0].rect, (platform::Rect{10, 20, 111, 61}));
        EXPECT_EQ(drawn[0].pen, platform::solid_pen(1, rgb(0, 0, 0)));
        EXPECT_EQ(drawn[0].brush, white ? platform::solid_brush(rgb(255, 255, 255))
                                        : platform::solid_brush(rgb(247, 247, 247)));
    }
}

TEST_P(GaugeDrawingTest, CellDrawsCaptionThenTheGauge) {
    // Declared before the type so that it is destroyed after it: the type owns the gauge, and the
    // gauge's destructor still writes to the log.
    EventLog log;
    GaugeType type;
    type.gauge = std::make_unique<FakeGauge>(log, "a", u"12", u"km");
    type.name = u"Скорость";
    const GaugeDrawingObjects& objects = gauge_drawing_objects();

    for (const bool small : {true, false}) {
        SCOPED_TRACE(small);
        dc_.clear();
        draw_gauge_cell(dc_, small, 10, 20, 200, 100, &type, true);

        const std::vector<DrawCall> drawn = dc_.drawings();
        // Stops on a wrong count, since the calls are picked by position from here on. The frame
        // has to come first or its filling would cover the texts.
        ASSERT_EQ(drawn.size(), 4u);  // frame, caption, value, unit
        EXPECT_EQ(drawn[0].op, DrawOp::rectangle);
        const DrawCall& caption = drawn[1];
        EXPECT_EQ(caption.text, u"Скорость");
        EXPECT_EQ(caption.rect.left, 10 + (small ? 4 : 10) * scale());
        EXPECT_EQ(caption.rect.top, 20 + (small ? 3 : 5) * scale());
        // Top alignment is the value 0 and cannot be tested as a flag, so the two other vertical
        // alignments are ruled out instead.
        EXPECT_EQ(caption.flags & (platform::DT_BOTTOM | platform::DT_VCENTER), 0u);
        EXPECT_NE(caption.flags & platform::DT_NOCLIP, 0u);
        EXPECT_EQ(caption.text_colour, rgb(96, 96, 96));
        EXPECT_EQ(caption.background_mode, platform::BackgroundMode::transparent);
        EXPECT_EQ(caption.font, small ? objects.small.caption : objects.big.caption);
        EXPECT_EQ(drawn[2].text, u"12");
        EXPECT_EQ(drawn[3].text, u"km");
    }
}

// One value and unit with the text expected on the screen and, for each scale, whether it has to
// use the reduced font. The text itself is not shortened, however wide it is.
struct ValueCase {
    const char* what;
    bool small;
    std::u16string value;
    std::u16string unit;
    std::u16string shown;
    bool reduced_at_1;
    bool reduced_at_2;
};

// The recording context's characters are half the font's height wide, cut
// to whole pixels, so the two scales crowd differently. Small cell, scale 1:
// unit 6 and value 8 per character, room 72; scale 2: unit 13, value 17,
// room 144. Big cell, scale 1: unit 8, value 11, room 100; scale 2: unit 17,
// value 23, room 200. The room is less the unit's width.
const ValueCase k_value_cases[] = {
    {"no value and no unit: a hyphen alone", true, u"", u"", u"-", false, false},
    {"no value, a unit", true, u"", u"km", u"-", false, false},
    {"fills the room exactly at scale 1", true, u"123456", u"km/h", u"123456", false, true},
    {"one character too wide", true, u"1234567", u"km/h", u"1234567", true, true},
    {"wide without a unit", true, u"1234567890", u"", u"1234567890", true, true},
    {"big cell, fits", false, u"1234567", u"km", u"1234567", false, false},
    {"big cell, too wide", false, u"12345678", u"km", u"12345678", true, true},
};

// Value and unit may fill the room exactly. At scale 1 the six digits with km/h take 6 × 8 + 4 × 6
// = 72 of 72 and keep the normal font; at scale 2 they take 6 × 17 + 4 × 13 = 154 of 144 and
// shrink. In the big cell at scale 1, seven digits with km take 77 + 16 = 93 of 100, and eight
// take 88 + 16 = 104.
TEST_P(GaugeDrawingTest, ValueAndUnitArePlacedAndTheValueShrinksWhenCrowded) {
    const GaugeDrawingObjects& objects = gauge_drawing_objects();
    const int s = scale();
    for (const ValueCase& c : k_value_cases) {
        SCOPED_TRACE(c.what);
        dc_.clear();
        // Declared before the gauge, which counts itself in the log when it is destroyed at the
        // end of the round.
        EventLog log;
        const FakeGauge gauge(log, "g", c.value, c.unit);
        gauge.draw(dc_, c.small, 100, 200);  // the default drawing

        const std::vector<DrawCall> drawn = texts();
        // An empty unit is not drawn at all, while an empty value still gives one call, the
        // hyphen.
        ASSERT_EQ(drawn.size(), c.unit.empty() ? 1u : 2u);
        const GaugeFonts& fonts = c.small ? objects.small : objects.big;
        const bool reduced = s == 1 ? c.reduced_at_1 : c.reduced_at_2;
        const DrawCall& value = drawn[0];
        EXPECT_EQ(value.text, c.shown);
        EXPECT_EQ(value.font, reduced ? fonts.reduced_value : fonts.value);
        EXPECT_EQ(value.text_colour, rgb(0, 0, 0));
        EXPECT_EQ(value.background_mode, platform::BackgroundMode::transparent);
        EXPECT_NE(value.flags & platform::DT_BOTTOM, 0u);
        EXPECT_NE(value.flags & platform::DT_SINGLELINE, 0u);
        EXPECT_EQ(value.rect.left, 100 + (c.small ? 4 : 10) * s);
        // The reduced font sits one scaled pixel higher in the small cell; in the big cell the
        // position stays the same.
        const int raise = reduced && c.small ? s : 0;
        EXPECT_EQ(value.rect.top, 200 + (c.small ? 31 : 45) * s - raise);

        if (!c.unit.empty()) {
            const DrawCall& unit = drawn[1];
            // Taken from the font actually used, so the unit moves left when the value shrinks.
            // For 123456 at scale 2 the reduced height is 26, the width 6 × 13 = 78, and the unit
            // starts at 100 + 78 + 12 = 190.
            const int value_width = static_cast<int>(c.shown.size()) * (value.font.height / 2);
            EXPECT_EQ(unit.text, c.unit);
            EXPECT_EQ(unit.font, fonts.unit);
            EXPECT_NE(unit.flags & platform::DT_BOTTOM, 0u);
            EXPECT_EQ(unit.rect.left, 100 + value_width + (c.small ? 6 : 13) * s);
            EXPECT_EQ(unit.rect.top, 200 + (c.small ? 30 : 44) * s);
        }
    }
}

// A rate with the direction and size of its arrow. The sums in the table are the rounded rate
// term, then half of w, then 1: a rate of -0.5 gives 11 × 0.5 = 5.5, rounded to 6, and 6 + 2 + 1 =
// 9.
struct ArrowCase {
    const char* what;
    bool small;
    float rate;
    bool tip_up;
    int half_length;  // at scale 1; the cap is H / 3
};

// Small cell at scale 1: w = 4, T = 11; big: w = 6, T = 17.
const ArrowCase k_arrow_cases[] = {
    {"level", true, 0.0f, true, 2 + 1},
    {"slow climb", true, 0.2f, true, 2 + 2 + 1},
    {"descent", true, -0.5f, false, 6 + 2 + 1},
    {"just under the cap", true, 0.68f, true, 7 + 2 + 1},
    {"huge climb", true, 1e9f, true, 11},
    {"huge descent", false, -1e30f, false, 17},
    {"infinite", false, std::numeric_limits<float>::infinity(), true, 17},
};

TEST_P(GaugeDrawingTest, TrendArrowGrowsWithTheRateUpToAThirdOfTheCell) {
    const ui::DrawingObjects& shared = ui::drawing_objects();
    const int s = scale();
    for (const ArrowCase& c : k_arrow_cases) {
        SCOPED_TRACE(c.what);
        dc_.clear();
        draw_trend_arrow(dc_, c.small, 100, 200, c.rate);

        const std::vector<DrawCall> drawn = dc_.drawings();
        ASSERT_EQ(drawn.size(), 1u);
        const DrawCall& arrow = drawn[0];
        ASSERT_EQ(arrow.op, DrawOp::polygon);
        ASSERT_EQ(arrow.points.size(), 7u);
        EXPECT_EQ(arrow.pen, shared.pen_black);
        // The colour follows the sign as the direction does, with a rate of 0 counting as a climb.
        EXPECT_EQ(arrow.brush, c.tip_up ? shared.brush_dark_green : shared.brush_blue);

        const int w = (c.small ? 4 : 6) * s;
        const CellSize cell = nominal_cell_size(c.small);
        // Both the cap and the factor for the rate. Whole division makes it 33 / 3 = 11 and 52 / 3
        // = 17 at scale 1, and 22 and 34 at scale 2.
        const int third = cell.height / 3;
        // Scaled: the rate term grows with T, the fixed terms with the scale.
        const double grown =
            std::floor(third * std::fabs(static_cast<double>(c.rate)) + 0.5) + w / 2 + s;
        // Compared as a double before the conversion: a huge or infinite rate does not fit in an
        // int, and converting it would be undefined.
        const int expected = grown < third ? static_cast<int>(grown) : third;
        // Checks the formula here against the sums written out in the table, which are for scale 1
        // only.
        if (s == 1) {
            EXPECT_EQ(expected, c.half_length);
        }
        // The arrow stands 2 × w in from the right edge, at half the cell's height. A level arrow
        // in the small cell at scale 1 is centred on (172, 216), with its tip at y = 213 and its
        // tail at y = 219.
        const int centre_x = 100 + cell.width - 2 * w;
        const int centre_y = 200 + cell.height / 2;
        const platform::Point tip = arrow.points[0];
        // One pixel either way is allowed for rounding in the outline.
        EXPECT_NEAR(tip.x, centre_x, 1);
        EXPECT_NEAR(tip.y, centre_y + (c.tip_up ? -expected : expected), 1);
        // The outline starts at the tip, and its fourth point lies on the tail, as far from the
        // centre as the tip is.
        const platform::Point tail = arrow.points[3];
        EXPECT_NEAR(tail.y, centre_y + (c.tip_up ? expected : -expected), 1);
    }
}

}  // namespace
}  // namespace tarvo::gauges
