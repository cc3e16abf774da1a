/*
 * Checks what draw_route_overlay puts on a 240 by 320 page: the route's band and rings, and the
 * target with its dashed line. A test fills an overlay with a route or a target, an optional
 * position and a scale, sends it through drawn() into a recording context, and sorts the recorded
 * calls by operation. Expected places come from the same ViewTransform the drawing is given, so
 * pixels are compared without fixing the projection's own numbers.
 */
#include "nav/route_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_route_map.h"
#include "map/view_transform.h"
#include "nav/route_points.h"
#include "platform/draw/recording_draw_context.h"
#include "settings/settings.h"
#include "temp_home.h"

namespace tarvo::nav {
namespace {

using map::MapPoint;
using platform::DrawCall;
using platform::DrawOp;
using platform::Point;

// The constructor body opens the settings after home has been built, and the destructor body
// closes them before home is destroyed, so they live wholly within the temporary root.
class RouteDrawingTest : public ::testing::Test {
  protected:
    RouteDrawingTest() {
        settings::open_settings();
        view.set_page_size(240, 320);
        view.set_zoom(10);
        view.set_centre(centre.x, centre.y);
        view.update_anchor(false);
    }
    ~RouteDrawingTest() override { settings::close_settings(); }

    Point page(MapPoint p) const {
        const map::ScreenPoint s = view.map_to_screen(p);
        return {s.x, s.y};
    }
    // Uses a new context for each call. Pen, brush and smoothing are read once the drawing is
    // over, so a test can tell whether they were restored; the value set_smoothing hands back is
    // taken as the setting left behind.
    std::vector<DrawCall> drawn(const RouteOverlay& overlay) {
        platform::RecordingDrawContext dc;
        draw_route_overlay(dc, view, overlay);
        after_pen = dc.pen();
        after_brush = dc.brush();
        after_smoothing = dc.set_smoothing(false);
        return dc.drawings();
    }
    static std::vector<DrawCall> only(const std::vector<DrawCall>& calls, DrawOp op) {
        std::vector<DrawCall> out;
        for (const DrawCall& c : calls) {
            if (c.op == op) {
                out.push_back(c);
            }
        }
        return out;
    }
    // Right and bottom lie one past the last pixel, hence the minus one: left 10 and right 21
    // cover pixels 10 to 20, and (10 + 21 - 1) / 2 gives 15.
    static Point centre_of(const platform::Rect& r) {
        return {(r.left + r.right - 1) / 2, (r.top + r.bottom - 1) / 2};
    }

    test::TempHome home;
    map::ViewTransform view;
    const MapPoint centre{223696000, 333836000};  // about 37.5 E, 56 N
    platform::Pen after_pen;
    platform::Brush after_brush;
    // Starts as true, the opposite of what the route test expects, so that check cannot pass
    // unless drawn() has stored a value.
    bool after_smoothing = true;
};

TEST_F(RouteDrawingTest, TheRouteIsABandUnderARingForEveryPointTheUserAdded) {
    test::BendMap map;
    RoutePoints route;
    const MapPoint a{centre.x - 3000, centre.y - 3000};
    const MapPoint b{centre.x + 3000, centre.y - 2000};
    const MapPoint c{centre.x + 2000, centre.y + 4000};
    for (const MapPoint p : {a, b, c}) {
        route.addRoutePoint(p, &map);
    }
    const auto calls = drawn({&route, std::nullopt, std::nullopt, 1});

    const auto lines = only(calls, DrawOp::polyline);
    ASSERT_EQ(lines.size(), 2u) << "the dark edge, then the band over it";
    EXPECT_GT(lines[0].pen.width, lines[1].pen.width);
    std::vector<Point> expected;
    // Routed legs repeat their end points and near points can share a pixel, so equal neighbours
    // are dropped: a, a, bend, b, b, b, bend, c, c comes down to a, bend, b, bend, c.
    for (const RoutePoint& p : route.routePoints()) {
        if (expected.empty() || expected.back() != page(p.position())) {
            expected.push_back(page(p.position()));
        }
    }
    EXPECT_EQ(lines[1].points, expected);
    EXPECT_TRUE(lines[1].smoothing);

    const auto rings = only(calls, DrawOp::ellipse);
    ASSERT_EQ(rings.size(), 3u);
    const MapPoint added[] = {a, b, c};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(centre_of(rings[i].rect), page(added[i])) << i;
    }
    EXPECT_NE(rings[0].brush, rings[1].brush) << "the start stands out";
    EXPECT_EQ(rings[1].brush, rings[2].brush);
    const platform::RecordingDrawContext fresh;
    EXPECT_EQ(after_pen, fresh.pen()) << "the context's objects are given back";
    EXPECT_EQ(after_brush, fresh.brush());
    EXPECT_FALSE(after_smoothing);
}

TEST_F(RouteDrawingTest, PartsFarOffThePageAreCutAway) {
    RoutePoints route;
    test::BendMap map;
    map.roads = false;
    // From far west of the page to far east of it and on to the far north:
    // only the first leg crosses the page.
    route.addRoutePoint({centre.x - 100000000, centre.y}, &map);
    route.addRoutePoint({centre.x + 100000000, centre.y}, &map);
    route.addRoutePoint({centre.x + 100000000, centre.y + 100000000}, &map);
    const auto calls = drawn({&route, std::nullopt, std::nullopt, 1});
    const auto lines = only(calls, DrawOp::polyline);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[1].points.size(), 2u);
    // The middle column is 120, so a cut end may lie at x from -359 to 599. The leg is level, and
    // cutting it must leave y on the centre's row.
    for (const Point p : lines[1].points) {
        EXPECT_LT(std::abs(p.x - 120), 480) << p.x;
        EXPECT_EQ(p.y, page(centre).y);
    }
    EXPECT_TRUE(only(calls, DrawOp::ellipse).empty()) << "no added point lies near the page";
}

TEST_F(RouteDrawingTest, ADenseRoadIsThinnedButEndsWhereItEnds) {
    // Five hundred road points a fraction of a pixel apart between two
    // points the user added.
    class DenseMap final : public map::MapFile {
      public:
        DenseMap() : MapFile(u"dense.trv", map::MapStorage()) {}
        bool open() override { return true; }
        bool find_route(MapPoint from, MapPoint to, std::vector<MapPoint>& route) override {
            // The leg spans 40000 units, so x advances by 80 a point while y cycles through 7, 14
            // and 0. Neither end is pushed, so the band's ends must come from the points added to
            // the route.
            for (int i = 1; i < 500; ++i) {
                route.push_back({from.x + (to.x - from.x) * i / 500, from.y + (i % 3) * 7});
            }
            return true;
        }
    } map;
    RoutePoints route;
    const MapPoint a{centre.x - 20000, centre.y};
    const MapPoint b{centre.x + 20000, centre.y};
    route.addRoutePoint(a, &map);
    route.addRoutePoint(b, &map);
    const auto lines = only(drawn({&route, std::nullopt, std::nullopt, 1}), DrawOp::polyline);
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<Point>& band = lines[1].points;
    EXPECT_LT(band.size(), 200u);
    ASSERT_GE(band.size(), 2u);
    EXPECT_EQ(band.front(), page(a));
    EXPECT_EQ(band.back(), page(b));
}

TEST_F(RouteDrawingTest, ALegAcrossTheWorldIsCutToThePageZoomedOut) {
    view.set_zoom(26);
    view.update_anchor(false);
    RoutePoints route;
    test::BendMap map;
    map.roads = false;
    // The two x values are 4294967294 apart, more than a signed 32-bit integer holds, so the
    // cutting needs wider arithmetic than that.
    route.addRoutePoint({-2147483647, -1000000000}, &map);
    route.addRoutePoint({2147483647, 1000000000}, &map);
    const auto lines = only(drawn({&route, std::nullopt, std::nullopt, 1}), DrawOp::polyline);
    ASSERT_EQ(lines.size(), 2u);
    for (const Point p : lines[1].points) {
        EXPECT_LT(std::abs(p.x), 10000);
        EXPECT_LT(std::abs(p.y), 10000);
    }
}

TEST_F(RouteDrawingTest, TheTargetIsABullsEyeWithALineFromThePosition) {
    const MapPoint target_point{centre.x + 2000, centre.y + 1000};
    // Targets count in units half the size of map units, so the numbers are doubled here and
    // target_map_point has to halve them.
    const NavigationTarget target{target_point.x * 2, target_point.y * 2};
    EXPECT_EQ(target_map_point(target), target_point);
    const auto calls = drawn({nullptr, target, centre, 1});
    const auto lines = only(calls, DrawOp::polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<Point>{page(centre), page(target_point)}));
    EXPECT_EQ(lines[0].pen.style, platform::PenStyle::dash);
    // An opaque background would fill the gaps between the dashes.
    EXPECT_EQ(lines[0].background_mode, platform::BackgroundMode::transparent);
    const auto rings = only(calls, DrawOp::ellipse);
    ASSERT_FALSE(rings.empty());
    for (const DrawCall& ring : rings) {
        EXPECT_EQ(centre_of(ring.rect), page(target_point));
    }
}

TEST_F(RouteDrawingTest, SizesFollowTheScreenScale) {
    const NavigationTarget target{centre.x * 2, centre.y * 2};
    const auto small = only(drawn({nullptr, target, std::nullopt, 1}), DrawOp::ellipse);
    const auto large = only(drawn({nullptr, target, std::nullopt, 2}), DrawOp::ellipse);
    ASSERT_EQ(small.size(), large.size());
    for (std::size_t i = 0; i < small.size(); ++i) {
        // Rounding to whole pixels may leave a doubled ring one pixel out, but pen widths must
        // double exactly.
        EXPECT_NEAR(large[i].rect.width(), 2 * small[i].rect.width(), 1) << i;
        EXPECT_EQ(large[i].pen.width, 2 * small[i].pen.width) << i;
    }
}

TEST_F(RouteDrawingTest, NothingToShowDrawsNothing) {
    RoutePoints route;
    // A position alone draws nothing: the dashed line needs a target to run to.
    EXPECT_TRUE(drawn({&route, std::nullopt, centre, 1}).empty());
    const MapPoint away{centre.x + 50000000, centre.y};
    EXPECT_TRUE(drawn({nullptr, NavigationTarget{away.x * 2, away.y * 2}, std::nullopt, 1}).empty())
        << "a target far off the page, without a position";
}

}  // namespace
}  // namespace tarvo::nav
