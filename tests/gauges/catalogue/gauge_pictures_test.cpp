/*
 * Sends fixes or a fixed power status to the gauges that add a picture to their value, and
 * inspects the calls left in a recording context. Most expectations are pixel positions in the
 * nominal cell at scale 1, 80 × 33 when small and 120 × 52 when big. Rectangles are written with
 * right and bottom one past the last pixel covered. The needle and the trend arrow depend on
 * earlier fixes, so the order of gauges_on_fix calls is part of each case. Loops that draw
 * repeatedly clear the context first, as it keeps adding calls.
 */
#include <optional>
#include <vector>

#include "catalogue_fixture.h"
#include "gauges/catalogue/altitude_gauge.h"
#include "gauges/catalogue/battery_gauge.h"
#include "platform/draw/recording_draw_context.h"

namespace tarvo::gauges::test {
namespace {

using platform::DrawCall;
using platform::DrawOp;

// Copies the matching calls in drawing order, so the result stays valid after the context is
// cleared.
std::vector<DrawCall> calls_of(const platform::RecordingDrawContext& dc, DrawOp op) {
    std::vector<DrawCall> result;
    for (const DrawCall& call : dc.calls()) {
        if (call.op == op) {
            result.push_back(call);
        }
    }
    return result;
}

gps::GpsFix course_fix(float course, std::uint32_t flags) {
    gps::GpsFix fix;
    fix.course = course;
    fix.flags = flags;
    return fix;
}

class GaugePicturesTest : public CatalogueTest {
  protected:
    platform::RecordingDrawContext dc_;
};

TEST_F(GaugePicturesTest, NeedleSitsOnADialAtTheCellsRightAndTurnsWithTheCourse) {
    // Course 90 lays the needle level, so the blue tip lies exactly h = 9 pixels left of the
    // centre, at x = 158.
    gauges_on_fix(course_fix(90, gps::Course));
    gauge(u"azimuth").draw(dc_, true, 100, 200);

    // Small cell 80 × 33: h = 9, centre (100 + 80 - 13, 200 + 3 + 16).
    const std::vector<DrawCall> dials = calls_of(dc_, DrawOp::ellipse);
    // The dial reaches one pixel beyond the needle: centre (167, 219) with radius 10 covers 157 to
    // 177 and 209 to 229.
    ASSERT_EQ(dials.size(), 1u);
    EXPECT_EQ(dials[0].rect, (platform::Rect{157, 209, 178, 230}));
    EXPECT_EQ(dials[0].pen, ui::drawing_objects().pen_grey);
    EXPECT_EQ(dials[0].brush, ui::drawing_objects().brush_white);

    // The blue half points against the course: heading east, it points west
    // (to the left of the centre), as north seen by the traveller.
    const std::vector<DrawCall> halves = calls_of(dc_, DrawOp::polygon);
    ASSERT_EQ(halves.size(), 2u);
    // The order in which the two halves are drawn is left open; the brush tells them apart.
    const DrawCall& blue =
        halves[0].brush == ui::drawing_objects().brush_blue ? halves[0] : halves[1];
    // Any start to the right of the cell will do, as the cell ends at x = 180.
    int leftmost = 1000;
    for (const platform::Point& p : blue.points) {
        leftmost = std::min(leftmost, p.x);
    }
    EXPECT_EQ(leftmost, 167 - 9);
    // The value is drawn first, the needle over it.
    EXPECT_EQ(dc_.drawings().front().op, DrawOp::draw_text);
}

TEST_F(GaugePicturesTest, NoNeedleOnceTheCourseIsGone) {
    gauges_on_fix(course_fix(45, gps::Course));
    // The second fix still holds the number 45 but not the Course flag, so it must take away the
    // needle and turn the value into a hyphen.
    gauges_on_fix(course_fix(45, gps::Speed));
    gauge(u"azimuth").draw(dc_, false, 0, 0);
    EXPECT_TRUE(calls_of(dc_, DrawOp::ellipse).empty());
    EXPECT_TRUE(calls_of(dc_, DrawOp::polygon).empty());
    const std::vector<DrawCall> texts = calls_of(dc_, DrawOp::draw_text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"-");
}

// Seconds are counted from the start of day 45000 and turned into the fraction of a day that
// GpsFix::time holds.
gps::GpsFix altitude_fix(float metres, double seconds, std::uint32_t flags) {
    gps::GpsFix fix;
    fix.altitude = metres;
    fix.time = 45000.0 + seconds / 86400.0;
    fix.flags = flags;
    return fix;
}

TEST_F(GaugePicturesTest, AltitudeTrendNeedsTwoTimedFixesWithAltitude) {
    constexpr std::uint32_t both = gps::Altitude | gps::Time;
    struct Step {
        gps::GpsFix fix;
        std::optional<float> rate;
    };
    // The steps form one sequence, each compared with the fix before it, so their order matters.
    // The rate is metres per second divided by 10.8: from 105.4 down from 110.8 in one second
    // comes -5.4 / 10.8 = -0.5. The first step has no altitude and so cuts off whatever an earlier
    // test sent.
    const Step steps[] = {
        {altitude_fix(100, 0, gps::Time), std::nullopt},         // no altitude yet
        {altitude_fix(100, 1, both), std::nullopt},              // first with altitude
        {altitude_fix(110.8f, 2, both), 1.0f},                   // 10.8 m/s up
        {altitude_fix(110.8f, 2, both), std::nullopt},           // the same time stamp
        {altitude_fix(105.4f, 3, both), -0.5f},                  // 5.4 m/s down
        {altitude_fix(105.4f, 4, gps::Altitude), std::nullopt},  // no time
        {altitude_fix(106.0f, 5, both), std::nullopt},           // the previous had none
        {altitude_fix(106.0f, 15, both), 0.0f},                  // level
    };
    const auto& altitude = dynamic_cast<const AltitudeGauge&>(gauge(u"elev"));
    int index = 0;
    for (const Step& step : steps) {
        gauges_on_fix(step.fix);
        const std::optional<float> rate = altitude.trend_rate();
        // Stops at a mismatch: the expected rate read below would be empty, and the later steps
        // build on this one.
        ASSERT_EQ(rate.has_value(), step.rate.has_value()) << "step " << index;
        if (rate) {
            EXPECT_NEAR(*rate, *step.rate, 1e-4) << "step " << index;
        }
        ++index;
    }
}

TEST_F(GaugePicturesTest, ClimbDrawsAGreenArrowUpAndDescentABlueArrowDown) {
    struct Case {
        float second_altitude;
        bool green;
    };
    // Level counts as a climb of 0: green, tip up.
    const Case cases[] = {{110.8f, true}, {89.2f, false}, {100.0f, true}};
    for (const Case& c : cases) {
        // Sets the starting point, so that the next fix, one second later, gives the trend: 110.8
        // m makes a rate of 1 and 89.2 m makes -1.
        gauges_on_fix(altitude_fix(100, 0, gps::Altitude | gps::Time));
        gauges_on_fix(altitude_fix(c.second_altitude, 1, gps::Altitude | gps::Time));
        // Only the drawing that follows should be counted, not the arrow of the previous case.
        dc_.clear();
        gauge(u"elev").draw(dc_, true, 0, 0);
        const std::vector<DrawCall> arrows = calls_of(dc_, DrawOp::polygon);
        ASSERT_EQ(arrows.size(), 1u) << c.second_altitude;
        const auto& objects = ui::drawing_objects();
        EXPECT_EQ(arrows[0].brush, c.green ? objects.brush_dark_green : objects.brush_blue)
            << c.second_altitude;
        // The arrow's first point is its tip, above or below the cell's
        // middle (y = 16).
        EXPECT_EQ(arrows[0].points.front().y < 16, c.green) << c.second_altitude;
    }
    // The first fix after a gap draws only the value.
    gauges_on_fix(altitude_fix(100, 0, gps::Time));
    gauges_on_fix(altitude_fix(100, 1, gps::Altitude | gps::Time));
    dc_.clear();
    gauge(u"elev").draw(dc_, true, 0, 0);
    EXPECT_TRUE(calls_of(dc_, DrawOp::polygon).empty());
}

// These functions take the place of the machine's power status. The first member tells whether
// external power is connected, the second is the charge in percent.
std::optional<platform::PowerStatus> battery_at_37() {
    return platform::PowerStatus{false, 37};
}
std::optional<platform::PowerStatus> on_mains() {
    return platform::PowerStatus{true, 80};
}
std::optional<platform::PowerStatus> charge_unknown() {
    return platform::PowerStatus{false, platform::k_battery_percent_unknown};
}
std::optional<platform::PowerStatus> no_power_status() {
    return std::nullopt;
}

TEST_F(GaugePicturesTest, BatteryFillsFromTheBottomWithTheCharge) {
    const BatteryGauge battery(battery_at_37);
    std::u16string value;
    std::u16string unit;
    battery.get_text(value, unit, 32);
    EXPECT_EQ(value, u"37");
    EXPECT_EQ(unit, u"%");

    battery.draw(dc_, true, 0, 0);
    const std::vector<DrawCall> boxes = calls_of(dc_, DrawOp::rectangle);
    ASSERT_EQ(boxes.size(), 2u);
    const auto& objects = ui::drawing_objects();
    // Small cell: m = 4, b = 10; the body from (66, 5) to (77, 30).
    EXPECT_EQ(boxes[0].rect, (platform::Rect{66, 5, 77, 30}));
    // The body keeps m = 4 from the right and lower edges: its last column is 80 - 4 = 76 and its
    // last row 33 - 4 = 29. It is b = 10 wide, which puts its left edge at 66.
    EXPECT_EQ(boxes[0].brush, objects.brush_white);
    EXPECT_EQ(boxes[0].pen, objects.pen_black);
    // Inside 33 - 8 - 4 = 21 pixels high; 21 × 63 / 100 = 13 stay empty.
    EXPECT_EQ(boxes[1].rect, (platform::Rect{68, 5 + 2 + 13, 75, 28}));
    // The fill keeps two pixels inside the body on each side. The empty part is rounded down,
    // 13.23 to 13, so the 8 remaining rows show slightly more than 37 percent.
    EXPECT_EQ(boxes[1].brush, objects.brush_blue);
    EXPECT_EQ(boxes[1].pen, objects.pen_blue);
    // The cap is a short line one row above the body, three pixels in from either side.
    const std::vector<DrawCall> caps = calls_of(dc_, DrawOp::polyline);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0].points, (std::vector<platform::Point>{{69, 4}, {74, 4}}));
    // The picture first, the value over it.
    EXPECT_EQ(dc_.drawings().back().op, DrawOp::draw_text);
}

TEST_F(GaugePicturesTest, BatteryOnMainsShowsChargingWithoutAPicture) {
    // The source also reports a charge of 80, which must not appear while external power is
    // connected.
    const BatteryGauge battery(on_mains);
    std::u16string value;
    std::u16string unit;
    battery.get_text(value, unit, 32);
    EXPECT_EQ(value, u"Зарядка");
    EXPECT_EQ(unit, u"");
    battery.draw(dc_, false, 0, 0);
    EXPECT_TRUE(calls_of(dc_, DrawOp::rectangle).empty());
}

TEST_F(GaugePicturesTest, BatteryOfUnknownChargeIsAnEmptyGreyBody) {
    // A status without a charge and no status at all have to look the same: no text, and a body
    // without a fill.
    for (const BatteryGauge::Source source : {charge_unknown, no_power_status}) {
        const BatteryGauge battery(source);
        std::u16string value;
        std::u16string unit;
        battery.get_text(value, unit, 32);
        EXPECT_EQ(value, u"");
        EXPECT_EQ(unit, u"");
        dc_.clear();
        battery.draw(dc_, false, 0, 0);
        const std::vector<DrawCall> boxes = calls_of(dc_, DrawOp::rectangle);
        // Same layout as the small cell: the last column is 120 - 10 = 110, the left edge 110 - 15
        // = 95, and the last row 52 - 10 = 42.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].brush, ui::drawing_objects().brush_silver);
        // Big cell: m = 10, b = 15.
        EXPECT_EQ(boxes[0].rect, (platform::Rect{95, 11, 111, 43}));
    }
}

}  // namespace
}  // namespace tarvo::gauges::test
