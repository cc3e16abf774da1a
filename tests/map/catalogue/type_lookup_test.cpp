/*
 * Checks the tables that turn a map object's type number into its look: fills for polygons, pens
 * for lines, icons for points and label styles for all three. The cases sit at the ends of ranges,
 * in gaps and past the last row, because a type without a row must still give a defined answer: a
 * check pattern, an absent pen, no icon or a default label style. Styles are then followed to
 * their fonts and colours, the unscaled values that drawing starts from.
 */
#include "map/catalogue/type_lookup.h"

#include <gtest/gtest.h>

namespace tarvo::map {
namespace {

// The answer for a polygon type without a usable fill. It has no colour of its own; pattern 106
// brings its own two.
constexpr BrushStyle k_unknown_fill{BrushKind::pattern, {}, 106};

TEST(TypeLookup, PolygonFills) {
    struct Case {
        std::uint16_t type;
        BrushStyle fill;
    };
    const Case cases[] = {
        {0x0015, {BrushKind::solid, Rgb::hex(0xB7E999)}},  // inside 0x14-0x16
        {0x0001, {BrushKind::solid, Rgb::hex(0xC0C0C0)}},
        {0x0003, {BrushKind::solid, Rgb::hex(0xC0C0C0)}},  // end of a range
        {0x0010, k_unknown_fill},                          // no row
        {0x0000, k_unknown_fill},                          // row 0 is never matched
        {0x0017, {BrushKind::solid, Rgb::hex(0x90C000)}},
        {0x001A, {BrushKind::pattern, {}, 102}},
        {0x004A, k_unknown_fill},  // a row without fill falls back
        {0x0050, {BrushKind::solid, Rgb::hex(0xB7E999)}},
        {0x0070, {BrushKind::shared, Rgb::hex(0x000000)}},
        {0x007F, {BrushKind::solid, Rgb::hex(0xFFFFFF)}},
        {0x0080, k_unknown_fill},  // past the last row
        {0xFFFF, k_unknown_fill},
    };
    for (const Case& c : cases) {
        // The whole style is compared, so a shared brush must also carry the right colour, as 0x70
        // does with black.
        EXPECT_EQ(polygon_fill(c.type), c.fill) << std::hex << c.type;
    }
}

TEST(TypeLookup, PolygonLabelStyles) {
    EXPECT_EQ(polygon_label_style(0x28), LabelStyleId::S2);
    EXPECT_EQ(polygon_label_style(0x47), LabelStyleId::S3);
    EXPECT_EQ(polygon_label_style(0x51), LabelStyleId::S2);
    EXPECT_EQ(polygon_label_style(0x01), LabelStyleId::S1);
    EXPECT_EQ(polygon_label_style(0x10), LabelStyleId::S1);  // no row: the default
}

TEST(TypeLookup, HiddenPolygons) {
    // These four types give the same answer whatever the flag is; 0x01 and 0x02 below are hidden
    // only when it is set.
    for (const bool garmin : {false, true}) {
        EXPECT_TRUE(polygon_hidden(0x4A, garmin));
        EXPECT_TRUE(polygon_hidden(0x4B, garmin));
        EXPECT_FALSE(polygon_hidden(0x03, garmin));
        EXPECT_FALSE(polygon_hidden(0x4C, garmin));
    }
    EXPECT_FALSE(polygon_hidden(0x01, false));
    EXPECT_FALSE(polygon_hidden(0x02, false));
    EXPECT_TRUE(polygon_hidden(0x01, true));
    EXPECT_TRUE(polygon_hidden(0x02, true));
}

TEST(TypeLookup, LinePens) {
    const PenStyle street = line_pen(0x06);
    // The two numbers are the widths at scale 1 and scale 2.
    EXPECT_EQ(street, (PenStyle{PenKind::solid, 1, 2, Rgb::hex(0xFF0000)}));
    EXPECT_FALSE(line_overlay_pen(0x06).present());

    EXPECT_EQ(line_pen(0x01), (PenStyle{PenKind::solid, 4, 8, Rgb::hex(0x643232)}));
    EXPECT_EQ(line_overlay_pen(0x01), (PenStyle{PenKind::solid, 2, 6, Rgb::hex(0xC46442)}));
    EXPECT_EQ(line_pen(0x01).width_for(1.0), 4);
    EXPECT_EQ(line_pen(0x01).width_for(2.0), 8);
    // The stored second width is used and not twice the first, which would be 4.
    EXPECT_EQ(line_overlay_pen(0x01).width_for(2.0), 6);

    EXPECT_EQ(line_pen(0x09), line_pen(0x08));  // ramp range
    EXPECT_EQ(line_pen(0x0A).kind, PenKind::dash);
    EXPECT_FALSE(line_pen(0x0D).present());  // no row: not drawn
    EXPECT_FALSE(line_pen(0x00).present());  // row 0 is never matched
    // A row without a pen and a type without a row give the same result, so callers need only test
    // present().
    EXPECT_FALSE(line_pen(0x3E).present());  // directed text has no pen
}

TEST(TypeLookup, LineLabelStyles) {
    struct Case {
        std::uint16_t type;
        LineLabelStyleId style;
        bool directed;
    };
    const Case cases[] = {
        {0x06, LineLabelStyleId::L2, false}, {0x14, LineLabelStyleId::L1, false},
        {0x18, LineLabelStyleId::L3, false}, {0x1E, LineLabelStyleId::L4, false},
        {0x3D, LineLabelStyleId::L8, true},  {0x3E, LineLabelStyleId::L7, true},
        {0x0D, LineLabelStyleId::L1, false},  // no row: the default
    };
    for (const Case& c : cases) {
        // The lookup has two steps: the type gives a style id, and the id gives colour, font
        // family and direction. The default L1 is also the style of 0x14, so the id alone does not
        // tell whether a row was found.
        EXPECT_EQ(line_label_style_of(c.type), c.style) << std::hex << c.type;
        EXPECT_EQ(line_label_style(c.style).directed, c.directed) << std::hex << c.type;
    }
    EXPECT_EQ(line_label_style(LineLabelStyleId::L8).family, RotatedFamily::B);
    EXPECT_EQ(line_label_style(LineLabelStyleId::L3).colour, Rgb::hex(0x0000FF));
}

TEST(TypeLookup, PointIconsAndStyles) {
    struct Case {
        std::uint16_t type;
        IconId icon;
        LabelStyleId style;
    };
    // For navaids the low byte selects the row, so 0x1605 uses row 05 and 0x1B01 row 01; 00 and 17
    // fall outside. Elsewhere a row can span a range: 0x273F still gives icon 1030, 0x2740 none.
    const Case cases[] = {
        {0x0100, 1000, LabelStyleId::S4},
        {0x0400, 1002, LabelStyleId::S5},
        {0x0A00, 1004, LabelStyleId::S7},
        {0x2A0F, 1031, LabelStyleId::S13},
        {0x1400, k_no_icon, LabelStyleId::S8},  // region names: a label only
        {0x153F, k_no_icon, LabelStyleId::S8},
        {0x1605, 1204, LabelStyleId::S13},  // navaid row 05
        {0x1B01, 1200, LabelStyleId::S13},
        {0x1600, k_no_icon, LabelStyleId::S13},  // navaid low byte 00
        {0x1617, k_no_icon, LabelStyleId::S13},  // above the last navaid
        {0x2000, 1030, LabelStyleId::S13},
        {0x273F, 1030, LabelStyleId::S13},
        {0x2740, k_no_icon, LabelStyleId::S13},  // just past a range
        {0x6300, 1109, LabelStyleId::S11},
        {0x6405, 1103, LabelStyleId::S12},
        {0xF005, 1243, LabelStyleId::S14},
        {0xF106, 1265, LabelStyleId::S13},
        {0x0000, k_no_icon, LabelStyleId::S13},
        {0xFFFF, k_no_icon, LabelStyleId::S13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(point_icon(c.type), c.icon) << std::hex << c.type;
        // S13 is the default as well as the style of some rows, such as 0x2A0F, so in those cases
        // only the icon shows that a row matched.
        EXPECT_EQ(point_label_style(c.type), c.style) << std::hex << c.type;
    }
    // Fatal, because the next line dereferences the result.
    ASSERT_NE(find_navaid_style(0x1605), nullptr);
    EXPECT_EQ(find_navaid_style(0x1605)->name, "Daybeacon, green square");
    ASSERT_NE(find_point_style(0x2A0F), nullptr);
    EXPECT_EQ(find_point_style(0x2A0F)->name, "Dining (French)");
}

TEST(LabelStyles, FontsAndColours) {
    // A label style names a font and the font holds the size: S4 leads to F5, 18 high and bold,
    // which becomes 36 at scale 2.
    EXPECT_EQ(label_style(LabelStyleId::S4).font, LabelFont::F5);
    EXPECT_EQ(label_font(LabelFont::F5).height, 18);
    EXPECT_EQ(label_font(LabelFont::F5).weight, k_weight_bold);
    EXPECT_EQ(label_font(LabelFont::F1).quality, k_quality_cleartype);
    EXPECT_EQ(label_font(LabelFont::F2).quality, k_quality_default);
    EXPECT_EQ(label_style(LabelStyleId::S11).colour, Rgb::hex(0x895018));
    EXPECT_EQ(label_style(LabelStyleId::S13).colour, Rgb::hex(0x606060));
    EXPECT_EQ(label_style(LabelStyleId::S14).font, LabelFont::F4);
    EXPECT_EQ(rotated_font_template(RotatedFamily::A).face, "Century Gothic");
    EXPECT_EQ(rotated_font_template(RotatedFamily::A).width, 5);
    EXPECT_EQ(label_font(LabelFont::F3).charset, 1);
    EXPECT_EQ(label_font(LabelFont::F3).pitch_and_family, 0x22);

    // Both height and width are scaled, the width from 5 to 10. If only the height grew, the
    // letters would turn out narrow.
    const FontStyle dense = scaled_font(rotated_font_template(RotatedFamily::A), 2.0, 2.0);
    EXPECT_EQ(dense.height, 32);
    EXPECT_EQ(dense.width, 10);
}

}  // namespace
}  // namespace tarvo::map
