#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QImage>

#include "map/catalogue/label_styles.h"
#include "map/catalogue/type_lookup.h"
#include "map/map_units.h"
#include "map/render/render_fixture.h"
#include "platform/draw/qt_image.h"
#include "platform/text.h"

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
    // A symbol whose artwork is a 12 x 12 square in the middle of its 32 x 32
    // pixels: on the page it covers x - 5 ... x + 6 and y - 5 ... y + 6.
    platform::Image icon_ = [] {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (int y = 10; y < 22; ++y) {
            for (int x = 10; x < 22; ++x) {
                image.setPixel(x, y, qRgba(200, 0, 0, 255));
            }
        }
        return platform::image_from_qt(image);
    }();
    std::u16string text_ = u"Тверская";
};

TEST_F(LabelTest, SmallerTypeCodeWinsTheText) {
    // Texts of 12 pixels height ten pixels apart overlap; neither symbol
    // reaches the other's text.
    point(0x0400, 40, 40, u"Город");
    point(0x0A00, 40, 50, u"Село");
    EXPECT_NE(record(0).label_offset, k_no_label_text);
    EXPECT_EQ(record(1).label_offset, k_no_label_text);
    EXPECT_TRUE(record(1).enabled);  // keeps its symbol (another symbol cell)
    EXPECT_EQ(record(1).icon, &icon_);

    labels_.reset(k_page_width, k_page_height);
    point(0x0A00, 40, 50, u"Село");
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
    EXPECT_EQ(labels_.text_cell(6, 9), -1);
    EXPECT_EQ(labels_.symbol_cell(5, 10), -1);
    EXPECT_EQ(labels_.artwork_cell(5, 10), -1);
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

TEST_F(LabelTest, TextStartsAfterItsSymbolCentredOnIt) {
    point(0x2A00, 100, 100, u"Кафе");
    ASSERT_EQ(labels_.records().size(), 1u);
    // The artwork ends at x + 7; two pixels further the text starts, its
    // 12 pixels centred on the artwork's rows y - 5 ... y + 6.
    EXPECT_EQ(record(0).text_x, 109);
    EXPECT_EQ(record(0).text_y, 95);
    EXPECT_EQ(labels_.text_cell(109 / 8, 96 / 4), 0);
    EXPECT_EQ(labels_.artwork_cell(100 / 8, 100 / 4), 0);

    // Without a symbol the text stands just right of and below the point.
    point(0x2A00, 100, 200, u"Кафе", false);
    ASSERT_EQ(labels_.records().size(), 2u);
    EXPECT_EQ(record(1).text_x, 103);
    EXPECT_EQ(record(1).text_y, 202);
}

TEST_F(LabelTest, NoSymbolStandsOnAStrongerPointsText) {
    // A town's text runs from x = 49 over y = 35 ... 46; a cafe at (52, 42)
    // would put its symbol on the town's first letters.
    point(0x0A00, 40, 40, u"Посёлок");
    point(0x2A00, 52, 42, u"");
    ASSERT_EQ(labels_.records().size(), 1u) << "the weaker symbol is left out";

    // The cafe first: the town's text takes the cafe out, symbol and all.
    labels_.reset(k_page_width, k_page_height);
    point(0x2A00, 52, 42, u"Кафе");
    point(0x0A00, 40, 40, u"Посёлок");
    ASSERT_EQ(labels_.records().size(), 2u);
    EXPECT_FALSE(record(0).enabled);
    EXPECT_NE(record(1).label_offset, k_no_label_text);

    // A stronger symbol on a weaker text takes the text away; the weaker
    // point keeps its own symbol.
    labels_.reset(k_page_width, k_page_height);
    point(0x2A00, 40, 40, u"Кафе");
    point(0x0A00, 60, 42, u"");
    ASSERT_EQ(labels_.records().size(), 2u);
    EXPECT_TRUE(record(0).enabled);
    EXPECT_EQ(record(0).label_offset, k_no_label_text);
    EXPECT_TRUE(record(1).enabled);

    // Of two points of one type the first placed keeps its text.
    labels_.reset(k_page_width, k_page_height);
    point(0x2A00, 40, 40, u"Кафе");
    point(0x2A00, 60, 42, u"");
    EXPECT_EQ(labels_.records().size(), 1u);
    EXPECT_NE(record(0).label_offset, k_no_label_text);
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

TEST_F(LabelTest, AStreetIsNamedOnItsLongestSegmentOnThePage) {
    // The longest segment lies mostly left of the page; the label goes to
    // the longest one whose middle is on it.
    const LabelRecord* r =
        line({{-600, 200}, {20, 200}, {200, 200}, {230, 200}}, LineLabelStyleId::L1);
    ASSERT_NE(r, nullptr);
    const platform::Size e =
        extent(styles_->line_font(line_label_style(LineLabelStyleId::L1).family, 0));
    EXPECT_EQ(r->x, 110 - e.width / 2);

    // No middle on the page: the longest segment as ever.
    labels_.reset(k_page_width, k_page_height);
    r = line({{-600, 200}, {-300, 200}, {-280, 200}}, LineLabelStyleId::L1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, -450 - e.width / 2);
}

// The pieces of one street each carry its name: the name stands once for
// twice its width around, other names still stand beside it.
TEST_F(LabelTest, TheSameNameIsNotRepeatedCloseBy) {
    const int width =
        extent(styles_->line_font(line_label_style(LineLabelStyleId::L1).family, 0)).width;
    const int apart = std::max(2 * width, 100) - 10;
    ASSERT_NE(line({{20, 200}, {220, 200}}, LineLabelStyleId::L1), nullptr);
    EXPECT_EQ(line({{20 + apart, 200}, {220 + apart, 200}}, LineLabelStyleId::L1), nullptr);
    EXPECT_EQ(line({{120, 200 - apart}, {120, 200 + apart}}, LineLabelStyleId::L1), nullptr)
        << "whatever the direction of the next piece";
    EXPECT_NE(line({{20 + apart + 20, 200}, {220 + apart + 20, 200}}, LineLabelStyleId::L1),
              nullptr);
    text_ = u"Арбат";
    EXPECT_NE(line({{20, 210}, {220, 210}}, LineLabelStyleId::L1), nullptr);
    labels_.reset(k_page_width, k_page_height);
    text_ = u"Тверская";
    EXPECT_NE(line({{20 + apart, 200}, {220 + apart, 200}}, LineLabelStyleId::L1), nullptr)
        << "a new frame places it anew";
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
    for (const platform::DrawCall& call : label_texts()) {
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

// The part of a symbol that is not transparent, relative to its corner.
platform::Rect opaque_part(const platform::Image& icon) {
    platform::Rect box{icon.width(), icon.height(), 0, 0};
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (icon.alpha(x, y) > 0) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
    }
    return box;
}

bool overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(RenderTest, PointTextsStartRightOfTheirSymbolsAndNoSymbolCoversAText) {
    struct Place {
        std::uint16_t type;
        const char16_t* text;
        double x;
        double y;
    };
    // A crowded corner: a town with a cafe, a hotel and a bus stop a few
    // pixels from its name, and a restaurant further off.
    const Place places[] = {
        {0x0B00, u"Посёлок", 0, 0},        {0x2A00, u"Кафе", 20, 3},
        {0x2B01, u"Гостиница", -25, 14},   {0xF002, u"Остановка", 45, -6},
        {0x2A00, u"Пельменная", -60, -50},
    };
    std::vector<Shape> shapes;
    for (const Place& p : places) {
        shapes.push_back({ObjectKind::point, p.type, p.text, {{p.x, p.y}}});
    }
    const MapFilePtr map = make_map(shapes);
    MapDrawingObjects styles_96(ui::drawing_objects(), 1, 1);
    MapDrawingObjects styles_192(ui::drawing_objects(), 2, 2);
    for (const int scale : {1, 2}) {
        MapDrawingObjects& styles = scale == 1 ? styles_96 : styles_192;
        request_.map = map.get();
        request_.scale_x = scale;
        request_.scale_y = scale;
        dc_.clear();
        ASSERT_EQ(render_map(dc_, labels_, transform_, styles, request_), RenderOutcome::drawn);

        // Where each point's symbol was drawn, and the part of it that shows.
        std::vector<platform::Rect> artwork;
        std::vector<std::pair<const Place*, platform::Rect>> symbol_of;
        for (const Place& p : places) {
            const writer::MapPoint m = at_pixel(p.x, p.y);
            const ScreenPoint at = transform_.map_to_screen(m.x, m.y);
            const platform::Rect part = opaque_part(*styles.icon(point_icon(p.type)));
            for (const platform::DrawCall& call : calls(DrawOp::draw_icon)) {
                if (call.rect.left == at.x - 16 * scale + 1 &&
                    call.rect.top == at.y - 16 * scale + 1) {
                    const platform::Rect shown{call.rect.left + part.left, call.rect.top + part.top,
                                               call.rect.left + part.right,
                                               call.rect.top + part.bottom};
                    artwork.push_back(shown);
                    symbol_of.emplace_back(&p, shown);
                }
            }
        }
        ASSERT_GE(artwork.size(), 2u) << scale;
        std::size_t texts = 0;
        for (const platform::DrawCall& call : label_texts()) {
            platform::RecordingDrawContext measure;
            measure.select_font(call.font);
            const platform::Size extent = measure.text_extent(call.text);
            const platform::Rect box{call.rect.left, call.rect.top, call.rect.left + extent.width,
                                     call.rect.top + extent.height};
            for (const auto& [place, shown] : symbol_of) {
                if (call.text == place->text) {
                    EXPECT_GE(box.left, shown.right) << "starts under its own symbol, " << scale;
                }
            }
            for (const platform::Rect& a : artwork) {
                EXPECT_FALSE(overlap(a, box)) << "a symbol covers a text, scale " << scale;
            }
            ++texts;
        }
        EXPECT_GE(texts, 2u) << scale;
    }
}

TEST_F(RenderTest, PointAreaAndWaterLabelsStandOnAHaloStreetNamesDoNot) {
    const MapFilePtr map = make_map({
        {ObjectKind::polygon, 0x17, u"Парк", {{-100, -150}, {100, -150}, {100, -50}, {-100, -50}}},
        {ObjectKind::polyline, 0x06, u"Тверская", {{-110, 100}, {110, 100}}},
        {ObjectKind::polyline, 0x1F, u"Яуза", {{-110, 40}, {110, 40}}},
        {ObjectKind::point, 0x2A00, u"Кафе", {{0, -20}}},
    });
    ASSERT_EQ(render(map.get()), RenderOutcome::drawn);
    struct Case {
        const char16_t* text;
        bool halo;
    };
    const Case cases[] = {{u"Парк", true}, {u"Кафе", true}, {u"Яуза", true}, {u"Тверская", false}};
    const std::vector<platform::DrawCall> drawn = calls(DrawOp::draw_text);
    for (const Case& c : cases) {
        std::vector<platform::DrawCall> of_text;
        for (const platform::DrawCall& call : drawn) {
            if (call.text == c.text) {
                of_text.push_back(call);
            }
        }
        ASSERT_EQ(of_text.size(), c.halo ? 5u : 1u) << platform::to_utf8(c.text);
        const platform::DrawCall& own = of_text.back();
        EXPECT_NE(own.text_colour, platform::rgb(255, 255, 255));
        for (std::size_t i = 0; i + 1 < of_text.size(); ++i) {
            // White at the four diagonal neighbours first.
            EXPECT_EQ(of_text[i].text_colour, platform::rgb(255, 255, 255));
            EXPECT_EQ(std::abs(of_text[i].rect.left - own.rect.left), 1);
            EXPECT_EQ(std::abs(of_text[i].rect.top - own.rect.top), 1);
        }
    }
}

}  // namespace
}  // namespace tarvo::map::testing
