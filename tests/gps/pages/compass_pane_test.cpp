// The compass page: the dial turned with the course, the needle only with a
// course, its blue half to the north.

#include "gps/pages/compass_pane.h"

#include "page_test_support.h"

namespace tarvo::gps {
namespace {

using platform::DrawCall;
using platform::DrawOp;

class CompassPaneTest : public test::PageTest {
  protected:
    CompassPaneTest() { page.set_surface(&surface); }

    platform::RecordingDrawContext draw() {
        platform::RecordingDrawContext dc;
        page.draw(dc);
        return dc;
    }

    void set_course(float course) {
        GpsFix fix;
        fix.flags = Course;
        fix.course = course;
        gps_state().commitFix(fix);
    }

    // Where the blue half of the needle points, seen from the centre.
    platform::Point blue_tip(const platform::RecordingDrawContext& dc) const {
        for (const DrawCall& c : of(dc, DrawOp::polygon)) {
            if (c.brush == ui::drawing_objects().brush_blue) {
                return {c.points[2].x - surface.width / 2, c.points[2].y - surface.height / 2};
            }
        }
        ADD_FAILURE() << "no blue half";
        return {};
    }

    CompassPane page;
};

TEST_F(CompassPaneTest, WithoutACourseTheDialHasNoNeedle) {
    const platform::RecordingDrawContext dc = draw();
    const int r = surface.width / 3;
    const std::vector<DrawCall> dial = of(dc, DrawOp::ellipse);
    ASSERT_EQ(dial.size(), 1u);
    EXPECT_EQ(dial[0].rect.left, surface.width / 2 - r);
    EXPECT_EQ(dial[0].rect.top, surface.height / 2 - r);
    const std::vector<DrawCall> ticks = of(dc, DrawOp::polyline);
    ASSERT_EQ(ticks.size(), 36u);
    // The tick of 0 degrees, unturned, lies along the right of the rim.
    EXPECT_EQ(ticks[0].points[0], (platform::Point{surface.width / 2 + r - 5, surface.height / 2}));
    EXPECT_EQ(ticks[0].points[1], (platform::Point{surface.width / 2 + r, surface.height / 2}));
    EXPECT_TRUE(of(dc, DrawOp::polygon).empty());

    // A fix with a position but no course still has no needle.
    GpsFix fix;
    fix.flags = Position;
    gps_state().commitFix(fix);
    EXPECT_TRUE(of(draw(), DrawOp::polygon).empty());
}

TEST_F(CompassPaneTest, TheBlueHalfPointsNorthWhateverTheCourse) {
    const int c = surface.width / 3 - 5;
    const struct {
        float course;
        platform::Point tip;  // from the centre
    } cases[] = {{0, {0, -c}}, {90, {-c, 0}}, {180, {0, c}}, {270, {c, 0}}};
    for (const auto& k : cases) {
        set_course(k.course);
        const platform::RecordingDrawContext dc = draw();
        EXPECT_EQ(of(dc, DrawOp::polygon).size(), 2u) << k.course;
        EXPECT_EQ(blue_tip(dc), k.tip) << k.course;
    }
    // The ticks turn with the course: at 90 the tick of 0 degrees is on top.
    set_course(90);
    const std::vector<DrawCall> ticks = of(draw(), DrawOp::polyline);
    ASSERT_EQ(ticks.size(), 36u);
    EXPECT_EQ(ticks[0].points[1].x, surface.width / 2);
    EXPECT_EQ(ticks[0].points[1].y, surface.height / 2 - surface.width / 3);
}

TEST_F(CompassPaneTest, OnlyANewFixRepaints) {
    page.on_fix_changed();
    page.on_satellites_changed();
    page.on_status_changed();
    EXPECT_EQ(surface.refreshes, 1);
}

}  // namespace
}  // namespace tarvo::gps
