/*
 * Checks the pens, brushes, fonts and icons that a map is drawn with, looked up by type, style or
 * icon number. Each test builds the object from a small set of shared brushes and the horizontal
 * and vertical scale, then compares what it hands out with the values expected at that scale. Pens
 * and icons come back as pointers, null where nothing is to be drawn; brushes and fonts come back
 * as references. Patterns, rotated fonts and icons are also checked for reuse.
 */
#include "map/catalogue/map_drawing_objects.h"

#include <gtest/gtest.h>

#include "platform/draw/qt_image.h"

namespace tarvo::map {
namespace {

// Sets just the two brushes that the shared fills below refer to.
ui::DrawingObjects shared_objects() {
    ui::DrawingObjects shared;
    shared.brush_black = platform::solid_brush(platform::rgb(0, 0, 0));
    shared.brush_dark_grey = platform::solid_brush(platform::rgb(96, 96, 96));
    return shared;
}

TEST(MapDrawingObjects, PensFollowTheLineTableAtBothScales) {
    const ui::DrawingObjects shared = shared_objects();
    struct Case {
        int scale;
        int highway;
        int highway_overlay;
        int street;
    };
    // The overlay is narrower than the pen under it, by 2 pixels at both scales: 4 - 2 and 8 - 6.
    // Plain doubling would give an overlay of 4 at scale 2, so the widths have to come from the
    // table.
    for (const Case c : {Case{1, 4, 2, 1}, Case{2, 8, 6, 2}}) {
        const MapDrawingObjects objects(shared, c.scale, c.scale);
        ASSERT_NE(objects.pen(0x01), nullptr);
        ASSERT_NE(objects.overlay_pen(0x01), nullptr);
        EXPECT_EQ(objects.pen(0x01)->width, c.highway);
        EXPECT_EQ(objects.pen(0x01)->colour, platform::rgb(0x64, 0x32, 0x32));
        EXPECT_EQ(objects.overlay_pen(0x01)->width, c.highway_overlay);
        ASSERT_NE(objects.pen(0x06), nullptr);
        EXPECT_EQ(objects.pen(0x06)->width, c.street);
        EXPECT_EQ(objects.overlay_pen(0x06), nullptr);
        EXPECT_EQ(objects.pen(0x0D), nullptr);  // no row: not drawn
        EXPECT_EQ(objects.pen(0x3E), nullptr);  // a row without a pen
        EXPECT_EQ(objects.pen(0x14)->style, platform::PenStyle::solid);
        EXPECT_EQ(objects.overlay_pen(0x14)->style, platform::PenStyle::dash);
    }
}

TEST(MapDrawingObjects, BrushesSolidSharedAndPatterned) {
    const ui::DrawingObjects shared = shared_objects();
    const MapDrawingObjects objects(shared, 1, 1);
    EXPECT_EQ(objects.fill_brush(0x15), platform::solid_brush(platform::rgb(0xB7, 0xE9, 0x99)));
    EXPECT_EQ(objects.fill_brush(0x70), shared.brush_black);
    EXPECT_EQ(objects.fill_brush(0x78), shared.brush_dark_grey);

    // Unknown types get the red-and-white check, one pattern image for all.
    const platform::Brush& unknown = objects.fill_brush(0x10);
    ASSERT_EQ(unknown.style, platform::BrushStyle::pattern);
    // Compares the pattern itself, not its pixels, so a second image with the same look would fail
    // here.
    EXPECT_EQ(objects.fill_brush(0x4B).pattern, unknown.pattern);
    ASSERT_EQ(unknown.pattern->width(), 16);
    EXPECT_EQ(unknown.pattern->pixel(0, 0), platform::rgb(255, 255, 255));
    EXPECT_EQ(unknown.pattern->pixel(1, 0), platform::rgb(255, 0, 0));
    EXPECT_EQ(unknown.pattern->pixel(0, 1), platform::rgb(255, 0, 0));

    const platform::Brush& wetland = objects.fill_brush(0x51);
    ASSERT_EQ(wetland.style, platform::BrushStyle::pattern);
    // Every fourth row is a blue line, starting at row 0: row 4 is blue, row 5 is background.
    EXPECT_EQ(wetland.pattern->pixel(7, 4), platform::rgb(0, 0, 255));
    EXPECT_EQ(wetland.pattern->pixel(7, 5), platform::rgb(255, 255, 255));
}

TEST(MapDrawingObjects, FontsScaledAndRotatedFontsKeptPerDegree) {
    MapDrawingObjects objects(shared_objects(), 2, 2);
    EXPECT_EQ(objects.label_font(LabelStyleId::S4).height, 36);
    EXPECT_EQ(objects.label_font(LabelStyleId::S4).weight, platform::k_weight_bold);
    EXPECT_EQ(objects.label_font(LabelStyleId::S13).height, 24);
    EXPECT_EQ(objects.label_font(LabelStyleId::S1).quality, platform::FontQuality::cleartype);

    const platform::Font& a = objects.line_font(RotatedFamily::A, -30);
    EXPECT_EQ(a.face, u"Century Gothic");
    EXPECT_EQ(a.height, 32);
    EXPECT_EQ(a.width, 10);
    // Tenths of a degree, wrapped into a full turn: -30 gives 3600 - 300 = 3300.
    EXPECT_EQ(a.escapement, 3300);
    // The same address shows that the font was kept and not made again.
    EXPECT_EQ(&objects.line_font(RotatedFamily::A, -30), &a);
    EXPECT_EQ(objects.line_font(RotatedFamily::B, 45).escapement, 450);
}

TEST(MapDrawingObjects, IconsAtTheScreenScale) {
    MapDrawingObjects objects(shared_objects(), 2, 2);
    EXPECT_EQ(objects.icon(k_no_icon), nullptr);
    const platform::Image* dining = objects.icon(1031);
    ASSERT_NE(dining, nullptr);
    // The 32-pixel symbol grid times the scale of 2.
    EXPECT_EQ(dining->width(), 64);
    EXPECT_EQ(objects.icon(1031), dining);
    const platform::Image* unknown = objects.icon(4242);
    ASSERT_NE(unknown, nullptr);
    // An unknown number draws the fallback symbol, whereas k_no_icon draws nothing. The images are
    // compared by content, so they need not be one object.
    EXPECT_EQ(platform::qt_image(*unknown), platform::qt_image(*objects.icon(k_fallback_icon)));
}

}  // namespace
}  // namespace tarvo::map
