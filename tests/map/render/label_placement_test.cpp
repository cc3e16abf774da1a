#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "map/catalogue/label_styles.h"
#include "map/map_units.h"
#include "map/render/render_fixture.h"

namespace tarvo::map::testing {
namespace {

using platform::DrawOp;
using writer::ObjectKind;

class LabelTest : public RenderTest {
  protected:
    LabelTest() {
        labels_.reset(k_page_width, k_page_height);
        labels_.view.transform = &transform_;
        labels_.view.styles = styles_.get();
        labels_.view.shield_font = &ui::drawing_objects().font_12;
        map_ = make_map({{ObjectKind::point, 0x2A00, u"x", {{0, 0}}}});
    }

    // A point with a text (label offset = its index) and a symbol.
    void point(std::uint16_t type, int x, int y, std::u16string_view text, bool with_icon = true) {
        const auto offset = static_cast<std::int32_t>(labels_.records().size());
        place_point(labels_, *map_, dc_, type, text, text.empty() ? k_no_label_text : offset, x, y,
                    type, TextStyle{&font_, platform::rgb(0, 0, 0)}, with_icon ? &icon_ : nullptr);
    }

    const LabelRecord& record(std::size_t i) const { return labels_.records().at(i); }

    // A polyline's label through the placement, the vertices in pixels.
    const LabelRecord* line(std::vector<ScreenPoint> vertices, LineLabelStyleId style,
                            bool shield = false) {
        MapRect bounds;
        for (const ScreenPoint& p : vertices) {
            extend(bounds, transform_.screen_to_map(p));
        }
        const std::size_t before = labels_.records().size();
        place_line_label(labels_, *map_, 0x06, shield, text_, 0, vertices, bounds,
                         line_label_style(style), dc_);
        return labels_.records().size() > before ? &labels_.records().back() : nullptr;
    }

    platform::Size extent(const platform::Font& font) {
        dc_.select_font(font);
        return dc_.text_extent(text_);
    }

    MapFilePtr map_;
    platform::Font font_ = platform::system_font(1);  // 6 x 12 per character when recorded
    platform::Image icon_{32, 32};
    std::u16string text_ = u"Тверская";
};

TEST_F(LabelTest, SmallerTypeCodeWinsTheText) {
    // Texts of 12 pixels height at the same place overlap.
    point(0x0400, 40, 40, u"Город");
    point(0x0A00, 44, 44, u"Село");
    EXPECT_NE(record(0).label_offset, k_no_label_text);
    EXPECT_EQ(record(1).label_offset, k_no_label_text);
    EXPECT_TRUE(record(1).enabled);  // keeps its symbol (another symbol cell)
    EXPECT_EQ(record(1).icon, &icon_);

    labels_.reset(k_page_width, k_page_height);
    point(0x0A00, 44, 44, u"Село");
    point(0x0400, 40, 40, u"Город");
    EXPECT_EQ(record(0).label_offset, k_no_label_text);
    EXPECT_TRUE(record(0).enabled);
    EXPECT_NE(record(1).label_offset, k_no_label_text);
}

TEST_F(LabelTest, SymbolsInOneCellFirstOfEqualTypeStays) {
    point(0x2A00, 17, 9, u"");
    point(0x2A00, 23, 11, u"");  // the same 8 x 4 cell
    ASSERT_EQ(labels_.records().size(), 1u);
    EXPECT_EQ(labels_.symbol_cell(2, 2), 0);

    point(0x1000, 20, 10, u"");  // a smaller code takes the cell
    ASSERT_EQ(labels_.records().size(), 2u);
    EXPECT_FALSE(record(0).enabled);
    EXPECT_EQ(labels_.symbol_cell(2, 2), 1);
}

TEST_F(LabelTest, ResetEmptiesEveryTakenCell) {
    point(0x0100, 40, 40, u"Столица");
    labels_.reset(k_page_width, k_page_height);
    EXPECT_EQ(labels_.text_cell(5, 10), -1);
    EXPECT_EQ(labels_.symbol_cell(5, 10), -1);
    point(0x2A00, 40, 40, u"Кафе");
    ASSERT_EQ(labels_.records().size(), 1u);
    EXPECT_NE(record(0).label_offset, k_no_label_text);

    // A new page size makes new grids.
    labels_.reset(80, 40);
    EXPECT_EQ(labels_.columns(), 11);
    EXPECT_EQ(labels_.rows(), 11);
    point(0x2A00, 79, 39, u"Кафе");
    EXPECT_EQ(labels_.records().size(), 1u);
}

TEST_F(LabelTest, PointsOnThePageEdge) {
    struct Case {
        int x;
        int y;
        bool placed;
    };
    const Case cases[] = {
        {k_page_width, 10, false},  {k_page_width - 1, 10, true},  {-1, 10, false},
        {10, k_page_height, false}, {10, k_page_height - 1, true}, {0, 0, true},
    };
    for (const Case& c : cases) {
        labels_.reset(k_page_width, k_page_height);
        point(0x2A00, c.x, c.y, u"Длинное название у края");
        EXPECT_EQ(labels_.records().size(), c.placed ? 1u : 0u) << c.x << ", " << c.y;
    }
    // A text running past the right edge is tested against the last column.
    labels_.reset(k_page_width, k_page_height);
    point(0x2A00, k_page_width - 2, 8, u"Длинное название у края");
    EXPECT_EQ(labels_.text_cell(labels_.columns() - 1, 2), 0);
}

TEST_F(LabelTest, NothingWithoutTextOrSymbol) {
    point(0x2A00, 10, 10, u"", false);
    EXPECT_TRUE(labels_.records().empty());
}

TEST_F(LabelTest, HorizontalStreetTextSitsOnItsLongestSegment) {
    const LabelRecord* r =
        line({{20, 200}, {40, 200}, {200, 200}, {210, 200}}, LineLabelStyleId::L1);
    ASSERT_NE(r, nullptr);
    const platform::Size e =
        extent(styles_->line_font(line_label_style(LineLabelStyleId::L1).family, 0));
    EXPECT_EQ(r->x, 120 - e.width / 2);
    EXPECT_EQ(r->y, 200 - e.height);  // bottom edge on the street
    EXPECT_EQ(r->font->escapement, 0);
    EXPECT_EQ(r->kind, map::ObjectKind::polyline);
}

TEST_F(LabelTest, LineLabelAngles) {
    struct Case {
        std::vector<ScreenPoint> vertices;
        int angle;  // counter-clockwise
    };
    const Case cases[] = {
        {{{20, 250}, {220, 50}}, 45},    // bottom-left to top-right
        {{{220, 50}, {20, 250}}, 45},    // the same street digitised the other way
        {{{20, 50}, {220, 250}}, -45},   // top-left to bottom-right
        {{{120, 20}, {120, 300}}, -90},  // vertical: reads downwards either way
        {{{120, 300}, {120, 20}}, -90},
    };
    for (const Case& c : cases) {
        labels_.reset(k_page_width, k_page_height);
        const LabelRecord* r = line(c.vertices, LineLabelStyleId::L1);
        ASSERT_NE(r, nullptr);
        const int tenths = (c.angle * 10 + 3600) % 3600;
        EXPECT_EQ(r->font->escapement, tenths) << c.angle;
    }
}

TEST_F(LabelTest, RotatedOriginsFollowTheFormula) {
    // 45 degrees up to the right: the text's top-left corner lies above and
    // left of the midpoint so that the text sits on the line.
    const LabelRecord* r = line({{20, 250}, {220, 50}}, LineLabelStyleId::L1);
    ASSERT_NE(r, nullptr);
    const platform::Size e =
        extent(styles_->line_font(line_label_style(LineLabelStyleId::L1).family, 0));
    const double s = std::sin(45 * 3.14159265358979 / 180);
    const double c = std::cos(45 * 3.14159265358979 / 180);
    EXPECT_NEAR(r->x, 120 - (e.height * s + (e.width / 2) * c), 1.0);
    EXPECT_NEAR(r->y, 150 + ((e.width / 2) * s - e.height * c), 1.0);

    // A directed style straddles the line: 0.6 of the height instead of all.
    labels_.reset(k_page_width, k_page_height);
    const LabelRecord* d = line({{20, 200}, {220, 200}}, LineLabelStyleId::L7);
    ASSERT_NE(d, nullptr);
    const platform::Size ed =
        extent(styles_->line_font(line_label_style(LineLabelStyleId::L7).family, 0));
    EXPECT_EQ(d->y, 200 - static_cast<int>(std::floor(0.6 * ed.height + 0.5)));
}

TEST_F(LabelTest, ShieldIsFlatAndCentred) {
    const LabelRecord* r = line({{20, 250}, {220, 50}}, LineLabelStyleId::L1, true);
    ASSERT_NE(r, nullptr);
    const platform::Size e = extent(ui::drawing_objects().font_12);
    EXPECT_EQ(r->font, &ui::drawing_objects().font_12);
    EXPECT_EQ(r->x, 120 - e.width / 2);
    EXPECT_EQ(r->y, 150 - e.height / 2);
}

TEST_F(LabelTest, ShortLinesGetNoLabel) {
    EXPECT_EQ(line({{100, 100}, {110, 100}}, LineLabelStyleId::L1), nullptr);
}

TEST_F(LabelTest, AreaLabelSitsOnTheAverageOfTheVertices) {
    struct Case {
        std::vector<ScreenPoint> vertices;
        ScreenPoint at;
    };
    const Case cases[] = {
        {{{0, 0}, {200, 0}, {200, 100}, {0, 100}}, {100, 50}},
        {{{-300, 10}, {-100, 10}, {-100, 111}}, {-166, 43}},  // left of the page: invisible
        // Far to the right: kept at the end of the 16-bit range, not wrapped
        // round onto the page.
        {{{100, 10}, {120000, 10}, {120000, 90}}, {32767, 36}},
    };
    for (const Case& c : cases) {
        labels_.reset(k_page_width, k_page_height);
        MapRect bounds;
        for (const ScreenPoint& p : c.vertices) {
            extend(bounds, transform_.screen_to_map(p));
        }
        place_area_label(labels_, *map_, 0x17, u"Парк", 0, c.vertices, bounds,
                         TextStyle{&font_, platform::rgb(0, 0, 0)}, dc_);
        ASSERT_EQ(labels_.records().size(), 1u);
        EXPECT_EQ(record(0).x, c.at.x);
        EXPECT_EQ(record(0).y, c.at.y);
        EXPECT_EQ(record(0).text_flags, k_text_centred);
    }
    // Narrower than its text: no label.
    labels_.reset(k_page_width, k_page_height);
    const std::vector<ScreenPoint> small = {{0, 0}, {10, 0}, {10, 10}};
    MapRect bounds;
    for (const ScreenPoint& p : small) {
        extend(bounds, transform_.screen_to_map(p));
    }
    place_area_label(labels_, *map_, 0x17, u"Длинное имя", 0, small, bounds,
                     TextStyle{&font_, platform::rgb(0, 0, 0)}, dc_);
    EXPECT_TRUE(labels_.records().empty());
}

TEST_F(RenderTest, RepeatedFramesDrawTheSame) {
    // Text extents are kept between frames; the second frame must not differ.
    MapFilePtr map = make_map({
        {ObjectKind::polyline, 0x06, u"Тверская улица", {{-110, 100}, {110, 100}}},
        {ObjectKind::point, 0x0400, u"Москва", {{0, -20}}},
        {ObjectKind::point, 0x0A00, u"Село", {{4, -18}}},
    });
    ASSERT_EQ(render(map.get()), RenderOutcome::drawn);
    const std::vector<platform::DrawCall> first = dc_.drawings();
    ASSERT_EQ(render(map.get()), RenderOutcome::drawn);
    const std::vector<platform::DrawCall> second = dc_.drawings();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].op, second[i].op) << i;
        EXPECT_EQ(first[i].rect, second[i].rect) << i;
        EXPECT_EQ(first[i].text, second[i].text) << i;
    }
}

TEST_F(RenderTest, StreetNamesAreDrawnAlongTheStreets) {
    MapFilePtr map = make_map({
        {ObjectKind::polyline, 0x06, u"Тверская улица", {{-110, 100}, {110, 100}}},
        {ObjectKind::polyline, 0x06, u"Садовая", {{-100, 80}, {100, -120}}},
        {ObjectKind::point, 0x0400, u"Москва", {{0, -20}}},
        {ObjectKind::polygon, 0x17, u"Парк", {{-100, -150}, {100, -150}, {100, -50}, {-100, -50}}},
    });
    ASSERT_EQ(render(map.get()), RenderOutcome::drawn);
    std::vector<std::u16string> texts;
    for (const platform::DrawCall& call : calls(DrawOp::draw_text)) {
        texts.push_back(call.text);
        if (call.text == u"Садовая") {
            EXPECT_EQ(call.font.escapement, 450);
        }
        if (call.text == u"Тверская улица") {
            EXPECT_EQ(call.font.escapement, 0);
        }
    }
    const std::vector<std::u16string> expected = {u"Парк", u"Тверская улица", u"Садовая",
                                                  u"Москва"};
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(labels_.records().empty());  // emptied after the render
}

}  // namespace
}  // namespace tarvo::map::testing
