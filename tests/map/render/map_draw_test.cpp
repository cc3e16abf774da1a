/*
 * Builds small maps in memory, renders them and checks the drawing calls that were recorded: which
 * level is read, what is drawn or left out, in what order and with which pens. Shapes are given in
 * pixels from the middle of the page, so expected positions can be worked out by hand. Most tests
 * go through the fixture's render; some call the level choice, the request reader or the image
 * renderer directly. Settings matter only where a request is read from them, so those tests write
 * the values first.
 */
#include <gtest/gtest.h>

#include "map/catalogue/type_lookup.h"
#include "map/open_map.h"
#include "map/render/render_fixture.h"
#include "map/render/trv_map_draw.h"
#include "map/trv_map.h"
#include "map/zoom_table.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace tarvo::map::testing {
namespace {

using platform::DrawOp;
using writer::ObjectKind;

TEST_F(RenderTest, LevelFollowsZoomAndDetail) {
    struct Case {
        std::vector<int> bits;
        int zoom;
        int detail;
        std::size_t level;
    };
    // The chosen level is the finest one whose bits do not exceed those required, as an index
    // counted from the coarsest. Detail is subtracted from the zoom first: 10 with detail 2 counts
    // as step 8, and 2 with detail 5 would be -3 and counts as 0.
    const Case cases[] = {
        {{16, 20, 24}, 10, 0, 1},  // 22 bits: level 20
        {{16, 20, 24}, 20, 0, 0},  // 15 bits: none qualifies, the coarsest
        {{20, 22, 23, 24}, 10, 0, 1},
        {{20, 22, 23, 24}, 10, 2, 2},  // drawn with the bits of step 8
        {{20, 22, 23, 24}, 0, 0, 3},
        {{20, 22, 23, 24}, 2, 5, 3},  // below step 0 counts as step 0
    };
    for (const Case& c : cases) {
        writer::MapWriter w(writer::MapInfo{});
        for (int bits : c.bits) {
            const std::uint32_t level = w.add_level(bits);
            const std::uint32_t sub = w.add_subdivision(level);
            // Each level gets a subdivision with one point, so none of them is empty.
            w.add_point(level, sub, 0x2A00, u"", at_pixel(0, 0));
        }
        writer::WriteResult written = w.write();
        ASSERT_TRUE(written.ok) << written.error;
        MapFilePtr file = open_bytes(std::move(written.bytes));
        // draw_level takes a TrvMap, while open_bytes returns the general map type; file keeps
        // ownership, so trv is valid only within this pass.
        auto* trv = dynamic_cast<TrvMap*>(file.get());
        ASSERT_NE(trv, nullptr);
        EXPECT_EQ(draw_level(*trv, c.zoom, c.detail), c.level)
            << "zoom " << c.zoom << " detail " << c.detail << " levels " << c.bits.size();
    }
}

TEST_F(RenderTest, RequestReadsDetailAndElevationUnit) {
    RenderRequest plain = render_request(nullptr);
    EXPECT_EQ(plain.map_detail, 0);
    EXPECT_EQ(plain.elevation_unit, ElevationUnit::metres);

    settings::set_dword(u"MapDetail", static_cast<std::uint32_t>(-3));
    // Zero is a stored choice, feet, and differs from a missing value, which gives metres above.
    settings::set_dword(u"OptionElevationUnit", 0);
    const RenderRequest stored = render_request(nullptr);
    EXPECT_EQ(stored.map_detail, -3);
    EXPECT_EQ(stored.elevation_unit, ElevationUnit::feet);

    // Out of range (a hand-edited registry): the nearest end, never a number
    // the level choice would overflow on.
    for (const auto& [stored_detail, read] : {std::pair{0x80000000u, -3},
                                              {0x7FFFFFFFu, 3},
                                              {4u, 3},
                                              {static_cast<std::uint32_t>(-4), -3}}) {
        settings::set_dword(u"MapDetail", stored_detail);
        const RenderRequest request = render_request(nullptr);
        EXPECT_EQ(request.map_detail, read) << stored_detail;
        // 26 is the zoom that needs the fewest bits, so if the result is not negative here, it is
        // not negative at nearer steps either.
        EXPECT_GE(required_level_bits(26, request.map_detail), 0);
    }
}

TEST_F(RenderTest, StreetOncePenHighwayTwiceWideFirst) {
    MapFilePtr map = make_map({
        {ObjectKind::polyline, 0x06, u"", {{-50, 0}, {50, 0}}},
        {ObjectKind::polyline, 0x01, u"", {{-50, 40}, {50, 40}}},
    });
    ASSERT_EQ(render(map.get()), RenderOutcome::drawn);
    const auto lines = calls(DrawOp::polyline);
    // One call for the street and two for the highway. The street has no overlay pen, and that is
    // what limits it to a single pass.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].pen, *styles_->pen(0x06));
    EXPECT_EQ(styles_->overlay_pen(0x06), nullptr);
    EXPECT_EQ(lines[0].pen.colour, platform::rgb(255, 0, 0));
    // Both passes follow the same points. The wide pen must come first, or it would cover the
    // narrow one and the highway would show a single colour.
    EXPECT_EQ(lines[1].points, lines[2].points);
    EXPECT_EQ(lines[1].pen, *styles_->pen(0x01));
    EXPECT_EQ(lines[2].pen, *styles_->overlay_pen(0x01));
    EXPECT_GT(lines[1].pen.width, lines[2].pen.width);
}

TEST_F(RenderTest, AreasBeforeLinesBeforePointsWithoutOutline) {
    // The objects are listed in the reverse of the expected order, so the result cannot come from
    // their order in the map.
    MapFilePtr map = make_map({
        {ObjectKind::point, 0x2A00, u"Кафе", {{10, 10}}},
        {ObjectKind::polyline, 0x06, u"", {{-50, 0}, {50, 0}}},
        {ObjectKind::polygon, 0x17, u"", {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}}},
    });
    ASSERT_EQ(render(map.get()), RenderOutcome::drawn);
    std::vector<DrawOp> order;
    for (const platform::DrawCall& call : dc_.drawings()) {
        // Runs of the same call are folded into one entry, because a label on a halo takes several
        // text calls and only the sequence of kinds matters here.
        if (order.empty() || order.back() != call.op) {
            order.push_back(call.op);
        }
    }
    const std::vector<DrawOp> expected = {DrawOp::fill_rect, DrawOp::polygon, DrawOp::polyline,
                                          DrawOp::draw_text, DrawOp::draw_icon};
    EXPECT_EQ(order, expected);
    const auto areas = calls(DrawOp::polygon);
    ASSERT_EQ(areas.size(), 1u);
    // The null pen leaves the area without an outline; its shape comes from the brush alone.
    EXPECT_EQ(areas[0].pen.style, platform::PenStyle::null);
    EXPECT_EQ(areas[0].brush, styles_->fill_brush(0x17));
}

TEST_F(RenderTest, HiddenAreaTypes) {
    struct Case {
        std::uint16_t type;
        const char* source;
        bool drawn;
    };
    // Whether a type is hidden can depend on the map's source: 0x02 appears with both outcomes.
    // 0x03 shows that the named source does not hide every area.
    const Case cases[] = {
        {0x4A, "", false},       {0x4B, "", false},       {0x02, "", true},
        {0x02, "Garmin", false}, {0x01, "Garmin", false}, {0x03, "Garmin", true},
    };
    for (const Case& c : cases) {
        MapFilePtr map = make_map(
            {{ObjectKind::polygon, c.type, u"Имя", {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}}}},
            c.source);
        ASSERT_EQ(render(map.get()), RenderOutcome::drawn);
        EXPECT_EQ(calls(DrawOp::polygon).size(), c.drawn ? 1u : 0u)
            << std::hex << c.type << " " << c.source;
        // A hidden area has no label either.
        EXPECT_EQ(label_texts().size(), c.drawn ? 1u : 0u) << std::hex << c.type << " " << c.source;
    }
}

TEST_F(RenderTest, ObjectsSmallerThanTwoPixelsBothWaysAreSkipped) {
    struct Case {
        double width;
        double height;
        bool drawn;
    };
    // One side of two pixels or more is enough to be drawn, so 1 x 3 and 3 x 1 stay, while 1 x 1
    // goes.
    const Case cases[] = {
        {1, 3, true},  // a sliver: tall enough
        {3, 1, true},
        {1, 1, false},
        {0.5, 0.5, false},
    };
    for (const Case& c : cases) {
        MapFilePtr map = make_map({{ObjectKind::polygon,
                                    0x17,
                                    u"",
                                    {{0, 0}, {c.width, 0}, {c.width, c.height}, {0, c.height}}}});
        ASSERT_EQ(render(map.get()), RenderOutcome::drawn);
        EXPECT_EQ(calls(DrawOp::polygon).size(), c.drawn ? 1u : 0u) << c.width << " x " << c.height;
    }
}

TEST_F(RenderTest, ObjectsOutsideTheViewAreNotDrawn) {
    // The first line crosses the middle of the page and must stay; the second starts 400 pixels to
    // the right and the point lies 900 away, both well past the edges.
    MapFilePtr map = make_map({
        {ObjectKind::polyline, 0x06, u"", {{-50, 0}, {50, 0}}},
        {ObjectKind::polyline, 0x06, u"", {{400, 0}, {500, 0}}},
        {ObjectKind::point, 0x2A00, u"Далеко", {{0, 900}}},
    });
    ASSERT_EQ(render(map.get()), RenderOutcome::drawn);
    EXPECT_EQ(calls(DrawOp::polyline).size(), 1u);
    EXPECT_TRUE(calls(DrawOp::draw_text).empty());
}

TEST_F(RenderTest, PatternOriginIsTheMapCentre) {
    MapFilePtr map = make_map({
        {ObjectKind::polygon, 0x17, u"", {{0, 0}, {100, 0}, {100, 60}, {0, 60}}},
    });
    ASSERT_EQ(render(map.get()), RenderOutcome::drawn);
    const auto origins = calls(DrawOp::set_brush_origin);
    ASSERT_FALSE(origins.empty());
    // The expected origin is worked out from the map's bounds through the same transform, again
    // with a 64-bit sum. As it is a place on the map, the pattern moves along with the map when
    // the view is shifted.
    const ScreenPoint centre = transform_.map_to_screen(
        {static_cast<std::int32_t>((std::int64_t{map->get_bounds().west} + map->get_bounds().east) /
                                   2),
         static_cast<std::int32_t>(
             (std::int64_t{map->get_bounds().south} + map->get_bounds().north) / 2)});
    EXPECT_EQ(origins.back().points.at(0), (platform::Point{centre.x, centre.y}));
    // The area spans 100 x 60 pixels from the middle of the page, so its centre is 50 right and 30
    // down of it: about (170, 190) on a page whose middle is (120, 160). Two pixels are allowed
    // for rounding.
    EXPECT_NEAR(centre.x, 170, 2);
    EXPECT_NEAR(centre.y, 190, 2);
}

TEST_F(RenderTest, MapBehindItsProxyDrawsTheSame) {
    writer::MapInfo info;
    writer::MapWriter w(info);
    // With a single level the choice is settled at any zoom, since the coarsest is taken when none
    // qualifies.
    const std::uint32_t level = w.add_level(30);
    const std::uint32_t sub = w.add_subdivision(level);
    w.add_polyline(level, sub, 0x06, u"", {at_pixel(-50, 0), at_pixel(50, 0)});
    const writer::WriteResult written = w.write();
    ASSERT_TRUE(written.ok);
    const std::string path = home_.file("proxy.trv");
    ASSERT_TRUE(writer::save_map_file(path, written.bytes));
    // Goes through a file and open_map instead of open_bytes, so the renderer is handed the proxy
    // and has to reach the real map behind it.
    auto proxy = open_map(platform::from_utf8(path), Reporting::off);
    ASSERT_NE(proxy, nullptr);
    ASSERT_EQ(render(proxy.get()), RenderOutcome::drawn);
    EXPECT_EQ(calls(DrawOp::polyline).size(), 1u);
}

TEST_F(RenderTest, WithoutMapThePageIsWhiteAndNoTimeIsKept) {
    ASSERT_EQ(render(nullptr), RenderOutcome::blank);
    const auto drawn = dc_.drawings();
    // The white fill must be the only call: no message and no label is drawn when there is no map.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].op, DrawOp::fill_rect);
    EXPECT_EQ(drawn[0].rect, (platform::Rect{0, 0, k_page_width, k_page_height}));
    EXPECT_EQ(drawn[0].brush.colour, platform::rgb(255, 255, 255));

    MapImage image;
    EXPECT_EQ(render_map_image(image, transform_, *styles_, RenderRequest{}), RenderOutcome::blank);
    EXPECT_EQ(image.image.width(), k_page_width);
    EXPECT_EQ(image.image.pixel(10, 10), platform::rgb(255, 255, 255));
    // The time is optional, so a blank page is told apart from a map that was drawn in 0
    // milliseconds.
    EXPECT_FALSE(image.render_milliseconds.has_value());

    MapFilePtr map = make_map({{ObjectKind::polyline, 0x06, u"", {{-50, 0}, {50, 0}}}});
    RenderRequest request;
    // The request holds a plain pointer and does not own the map, so map must outlive the render.
    request.map = map.get();
    EXPECT_EQ(render_map_image(image, transform_, *styles_, request), RenderOutcome::drawn);
    EXPECT_TRUE(image.render_milliseconds.has_value());
    // The street runs from -50 to 50 through the middle of the page, so that pixel shows its red
    // pen.
    EXPECT_EQ(image.image.pixel(k_page_width / 2, k_page_height / 2), platform::rgb(255, 0, 0));
}

}  // namespace
}  // namespace tarvo::map::testing
