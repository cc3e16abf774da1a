// The satellites page: the sky disc, a mark and a bar per satellite, the text
// block and the status, drawn from the GPS state.

#include "gps/pages/satellites_pane.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "gps/pages/satellites_layout.h"
#include "page_test_support.h"
#include "platform/format.h"
#include "platform/text.h"

namespace tarvo::gps {
namespace {

using platform::DrawCall;
using platform::DrawOp;
using platform::rgb;

class SatellitesPaneTest : public test::PageTest {
  protected:
    SatellitesPaneTest() {
        page.set_surface(&surface);
        page.create();
    }
    ~SatellitesPaneTest() override { page.destroy(); }

    platform::RecordingDrawContext draw() {
        platform::RecordingDrawContext dc;
        page.draw(dc);
        return dc;
    }

    // The texts drawn in their own colour (a halo's white copies left out).
    static std::vector<std::string> texts(const platform::RecordingDrawContext& dc) {
        std::vector<std::string> out;
        for (const DrawCall& call : of(dc, DrawOp::draw_text)) {
            if (call.text_colour != rgb(255, 255, 255)) {
                out.push_back(platform::to_utf8(call.text));
            }
        }
        return out;
    }

    static long count_text(const platform::RecordingDrawContext& dc, const std::string& text) {
        const std::vector<std::string> all = texts(dc);
        return std::count(all.begin(), all.end(), text);
    }
    static bool has_text(const platform::RecordingDrawContext& dc, const std::string& text) {
        return count_text(dc, text) > 0;
    }

    SatellitesLayout layout() const {
        return SatellitesLayout::of(surface.width, surface.height, 1, 1);
    }

    SatellitesPane page;
};

TEST_F(SatellitesPaneTest, WithoutSatellitesTheSkyTheEmptyBarsAndDashesAreDrawn) {
    gps_state().store_status(u"Поиск GPS");
    const platform::RecordingDrawContext dc = draw();
    const SatellitesLayout l = layout();
    // The horizon, the 45-degree circle and the zenith dot; no marks.
    const std::vector<DrawCall> circles = of(dc, DrawOp::ellipse);
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(circles[0].rect.left, l.centre_x - l.radius);
    EXPECT_EQ(circles[0].rect.right, l.centre_x + l.radius + 1);
    EXPECT_EQ(circles[1].rect.left, l.centre_x - l.radius / 2);
    // The background and one shaded row per pixel of the bar area.
    const std::vector<DrawCall> fills = of(dc, DrawOp::fill_rect);
    ASSERT_EQ(fills.size(), 1u + static_cast<std::size_t>(l.bar_height));
    EXPECT_EQ(fills[0].brush, platform::solid_brush(rgb(181, 248, 227)));
    EXPECT_EQ(fills[1].brush, platform::solid_brush(rgb(255, 255, 255)));  // at the baseline
    EXPECT_EQ(fills[1].rect.bottom, l.baseline);
    EXPECT_EQ(fills.back().brush, platform::solid_brush(rgb(0, 0, 0)));
    EXPECT_EQ(fills.back().rect.top, l.baseline - l.bar_height);

    for (const char* text : {"С", "Ю", "В", "З", "Широта:", "Долгота:", "Fix:", "Поиск GPS"}) {
        EXPECT_TRUE(has_text(dc, text)) << text;
    }
    EXPECT_EQ(count_text(dc, "-"), 3);
    const std::vector<std::string> all = texts(dc);
    EXPECT_TRUE(std::none_of(all.begin(), all.end(),
                             [](const std::string& t) { return t.starts_with("Исп."); }));
}

// Where a satellite's mark goes, and how dark it and its bar are.
TEST_F(SatellitesPaneTest, MarksSitByElevationAndAzimuthAndDarkenWithTheSignal) {
    set_sky({{7, 90, 0, 0}, {12, 0, 90, 99}, {30, 0, 180, 120}});
    const platform::RecordingDrawContext dc = draw();
    const SatellitesLayout l = layout();
    const std::vector<DrawCall> circles = of(dc, DrawOp::ellipse);
    ASSERT_EQ(circles.size(), 6u);
    const int mark = 4;
    const auto centre_of = [](const DrawCall& c) {
        return platform::Point{(c.rect.left + c.rect.right - 1) / 2,
                               (c.rect.top + c.rect.bottom - 1) / 2};
    };
    // Overhead: the centre; on the horizon due east: the disc's right edge;
    // due south: its bottom.
    EXPECT_EQ(centre_of(circles[3]), (platform::Point{l.centre_x, l.centre_y}));
    EXPECT_EQ(centre_of(circles[4]), (platform::Point{l.centre_x + l.radius, l.centre_y}));
    EXPECT_EQ(centre_of(circles[5]), (platform::Point{l.centre_x, l.centre_y + l.radius}));
    EXPECT_EQ(circles[3].rect.right - circles[3].rect.left, 2 * mark + 1);
    EXPECT_EQ(circles[3].brush, platform::solid_brush(rgb(255, 255, 255)));  // no signal
    EXPECT_EQ(circles[4].brush, platform::solid_brush(rgb(0, 0, 0)));        // 99 and more

    // The bars after the shaded rows: none for no signal, the full height and
    // more for strong ones, one slot of the twelve each.
    std::vector<DrawCall> bars;
    for (const DrawCall& c : of(dc, DrawOp::fill_rect)) {
        if (c.brush == platform::solid_brush(rgb(255, 0, 0))) {
            bars.push_back(c);
        }
    }
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].rect.top, l.baseline);
    EXPECT_GE(l.baseline - bars[1].rect.top, l.bar_height * 99 / 100);
    EXPECT_GT(l.baseline - bars[2].rect.top, l.bar_height);
    const int m = l.bar_width / 24;
    EXPECT_EQ(bars[1].rect.right - bars[1].rect.left, m);
    EXPECT_EQ(bars[1].rect.left - bars[0].rect.left, l.bar_width / 12);
    EXPECT_EQ(count_text(dc, "12"), 2);  // mark and bar
}

// A receiver of several satellite systems: every satellite has its mark in
// the sky, the twelve bars go to the strongest, in the order of the list.
TEST_F(SatellitesPaneTest, OfManySatellitesTheStrongestTwelveGetTheBars) {
    std::vector<SatelliteInfo> sky;
    for (int i = 0; i < 20; ++i) {
        // Numbers of GPS, then GLONASS and Galileo; signals rise and fall.
        const int number = i < 8 ? i + 1 : i < 14 ? 57 + i : 287 + i;
        sky.push_back({number, 10 + 4 * i, 18 * i, (i * 37) % 50});
    }
    set_sky(sky);
    const platform::RecordingDrawContext dc = draw();
    EXPECT_EQ(of(dc, DrawOp::ellipse).size(), 3u + 20u);
    std::vector<DrawCall> bars;
    for (const DrawCall& c : of(dc, DrawOp::fill_rect)) {
        if (c.brush == platform::solid_brush(rgb(255, 0, 0))) {
            bars.push_back(c);
        }
    }
    ASSERT_EQ(bars.size(), 12u);
    const SatellitesLayout l = layout();
    EXPECT_LE(bars.back().rect.right, l.bar_left + l.bar_inset + l.bar_width) << "inside the area";

    std::array<int, SatellitesPane::k_bars> chosen{};
    ASSERT_EQ(SatellitesPane::bar_satellites(sky.data(), 20, chosen), 12);
    int weakest_chosen = 100;
    for (int k = 0; k < 12; ++k) {
        if (k > 0) {
            EXPECT_LT(chosen[k - 1], chosen[k]) << "in the order of the list";
        }
        weakest_chosen = std::min(weakest_chosen, sky[chosen[k]].snr);
        EXPECT_EQ(l.baseline - bars[k].rect.top, sky[chosen[k]].snr * l.bar_height / 100);
        EXPECT_GE(
            count_text(dc, platform::to_utf8(platform::format(u"%02d", sky[chosen[k]].number))), 2);
    }
    for (int i = 0; i < 20; ++i) {
        if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) {
            EXPECT_LE(sky[i].snr, weakest_chosen) << "left out: satellite " << sky[i].number;
        }
    }
    EXPECT_TRUE(has_text(dc, "301")) << "three-digit numbers as they are";

    std::array<int, SatellitesPane::k_bars> few{};
    EXPECT_EQ(SatellitesPane::bar_satellites(sky.data(), 5, few), 5);
    EXPECT_EQ(few[4], 4);
}

TEST_F(SatellitesPaneTest, MarkGreyRunsFromWhiteToBlack) {
    const struct {
        int snr, grey;
    } cases[] = {{0, 0}, {-5, 0}, {50, 16}, {98, 31}, {99, 31}, {250, 31}};
    for (const auto& c : cases) {
        EXPECT_EQ(SatellitesPane::mark_grey(c.snr), c.grey) << c.snr;
    }
}

TEST_F(SatellitesPaneTest, FixLineTellsTheTypeAndItsAccuracy) {
    GpsFix fix;
    fix.flags = Position | FixType | HorizontalError | SatellitesUsed;
    fix.latitude = 55.8f;
    fix.longitude = 37.6f;
    fix.fixType = fix_3d;
    fix.horizontalError = 4.6f;
    fix.satellitesUsed = 7;
    gps_state().commitFix(fix);
    platform::RecordingDrawContext dc = draw();
    EXPECT_TRUE(has_text(dc, "3D, ±5 м")) << testing::PrintToString(texts(dc));
    EXPECT_TRUE(has_text(dc, "Исп.: 7"));
    EXPECT_EQ(count_text(dc, "-"), 0);

    fix.flags = FixType | Hdop;
    fix.fixType = fix_2d;
    fix.hdop = 1.3f;
    gps_state().commitFix(fix);
    dc = draw();
    EXPECT_TRUE(has_text(dc, "2D, HDOP 1.3"));
    EXPECT_FALSE(has_text(dc, "Исп.: 7"));  // the count is not in this fix

    fix.flags = SatellitesUsed;
    fix.satellitesUsed = -1;
    gps_state().commitFix(fix);
    dc = draw();
    EXPECT_EQ(count_text(dc, "-"), 3);
    EXPECT_FALSE(has_text(dc, "Исп.: -1"));
}

TEST_F(SatellitesPaneTest, LandscapePutsTheBarsBesideTheDisc) {
    surface.width = 320;
    surface.height = 214;
    const SatellitesLayout l = layout();
    EXPECT_TRUE(l.landscape);
    EXPECT_EQ(l.radius, 214 / 3);
    EXPECT_EQ(l.bar_left, 2 * l.centre_x);
    EXPECT_LE(l.bar_left + l.bar_width, surface.width);
    EXPECT_EQ(l.label_x, l.bar_left);
    const platform::RecordingDrawContext dc = draw();
    const std::vector<DrawCall> fills = of(dc, DrawOp::fill_rect);
    ASSERT_GT(fills.size(), 1u);
    EXPECT_EQ(fills[1].rect.left, l.bar_left);
    EXPECT_GT(fills[1].rect.left, l.centre_x + l.radius);
}

TEST_F(SatellitesPaneTest, ReceiverNoticesRepaintThePage) {
    page.on_status_changed();
    page.on_fix_changed();
    page.on_satellites_changed();
    page.on_position_changed();  // the live position is not on this page
    EXPECT_EQ(surface.refreshes, 3);
}

}  // namespace
}  // namespace tarvo::gps
