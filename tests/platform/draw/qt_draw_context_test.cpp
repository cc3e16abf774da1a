/*
 * Paints into small in-memory images through QtDrawContext and checks the outcome by reading back
 * single pixels or bounding boxes. A new image is white, so changed_area against white yields what
 * a call painted, while area_of picks out text cells filled with a blue background. Rectangles are
 * half-open: right and bottom lie one past the last pixel. The context keeps selected objects,
 * origins and modes until they are replaced, so a setter has to come before the drawing it should
 * affect. Two tests near the end cover Image itself, its PNG output and the input it refuses.
 */
#include "platform/draw/qt_draw_context.h"

#include <QFontInfo>
#include <QImage>
#include <array>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/draw/font_faces.h"
#include "platform/draw/image.h"
#include "platform/draw/pixels.h"
#include "platform/draw/qt_image.h"

namespace tarvo::platform {
namespace {

using testing::area_of;
using testing::changed_area;
using testing::describe;

// White doubles as the colour of an untouched image, so a test that painted in white could not
// tell its own drawing from the background.
constexpr Colour k_white = rgb(255, 255, 255);
constexpr Colour k_black = rgb(0, 0, 0);
constexpr Colour k_red = rgb(255, 0, 0);
constexpr Colour k_blue = rgb(0, 0, 255);

// With a one-pixel pen, {2, 3, 12, 9} covers columns 2 to 11 and rows 3 to 8. Without a pen the
// fill loses one more column and row, giving {2, 3, 11, 8}. A three-pixel pen is centred on the
// outline's pixels and so spreads one pixel to each side: columns 1 to 12 and rows 2 to 9, hence
// {1, 2, 13, 10}.
TEST(QtDrawContext, ShapesLeaveOutTheirRightAndBottomEdges) {
    struct Case {
        const char* what;
        Pen pen;
        bool ellipse;
        Rect expected;
    };
    const Case cases[] = {
        {"rectangle, one-pixel pen", solid_pen(1, k_black), false, {2, 3, 12, 9}},
        {"rectangle, null pen", null_pen(), false, {2, 3, 11, 8}},
        {"rectangle, three-pixel pen", solid_pen(3, k_black), false, {1, 2, 13, 10}},
        {"ellipse, one-pixel pen", solid_pen(1, k_black), true, {2, 3, 12, 9}},
    };
    for (const Case& c : cases) {
        Image image(20, 20);
        {
            // The inner block ends the context's life before the pixels are read, so the checks
            // see finished drawing.
            QtDrawContext dc(image);
            dc.select_pen(c.pen);
            dc.select_brush(solid_brush(k_red));
            if (c.ellipse) {
                dc.ellipse(Rect{2, 3, 12, 9});
            } else {
                dc.rectangle(Rect{2, 3, 12, 9});
            }
        }
        EXPECT_EQ(changed_area(image, k_white), c.expected)
            << c.what << ": " << describe(changed_area(image, k_white));
    }
}

// For {0, 0, 10, 10} the outline runs along columns and rows 0 and 9, the brush fills 1 to 8, and
// 10 is already outside.
TEST(QtDrawContext, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Image image(20, 20);
    {
        QtDrawContext dc(image);
        dc.select_pen(solid_pen(1, k_black));
        dc.select_brush(solid_brush(k_red));
        dc.rectangle(Rect{0, 0, 10, 10});
    }
    EXPECT_EQ(image.pixel(0, 0), k_black);
    EXPECT_EQ(image.pixel(9, 9), k_black);
    EXPECT_EQ(image.pixel(9, 5), k_black);
    EXPECT_EQ(image.pixel(1, 1), k_red);
    EXPECT_EQ(image.pixel(8, 8), k_red);
    EXPECT_EQ(image.pixel(10, 10), k_white);
}

TEST(QtDrawContext, FillRectAndViewportOrigin) {
    Image image(20, 20);
    {
        QtDrawContext dc(image);
        // The setter hands back the origin it replaces, which is (0, 0) in a new context.
        EXPECT_EQ(dc.set_viewport_origin(Point{5, 6}), (Point{0, 0}));
        dc.fill_rect(Rect{0, 0, 4, 3}, solid_brush(k_blue));
        // Left equals right, so the width is zero. Any pixel painted here would lie at row 10 or
        // below after the shift and enlarge the area checked afterwards.
        dc.fill_rect(Rect{4, 4, 4, 9}, solid_brush(k_red));  // empty: nothing
    }
    // The blue {0, 0, 4, 3} moved by (5, 6) gives {5, 6, 9, 9}.
    EXPECT_EQ(changed_area(image, k_white), (Rect{5, 6, 9, 9}));
}

// Because each setter returns what was in force before, the first call of each kind also pins a
// default: black one-pixel pen, white brush, system_font(1), black text on white, opaque
// background, copy mode, no smoothing. The second select_pen relies on the first having stored
// red_pen.
TEST(QtDrawContext, SelectionHandsBackThePreviousObject) {
    Image image(4, 4);
    QtDrawContext dc(image);
    const Pen red_pen = solid_pen(3, k_red);
    EXPECT_EQ(dc.select_pen(red_pen), solid_pen(1, k_black));
    EXPECT_EQ(dc.select_pen(null_pen()), red_pen);
    EXPECT_EQ(dc.select_brush(null_brush()), solid_brush(k_white));
    Font font;
    font.height = -20;
    EXPECT_EQ(dc.select_font(font), system_font(1));
    EXPECT_EQ(dc.font(), font);
    EXPECT_EQ(dc.set_text_colour(k_red), k_black);
    EXPECT_EQ(dc.set_background_colour(k_blue), k_white);
    EXPECT_EQ(dc.set_background_mode(BackgroundMode::transparent), BackgroundMode::opaque);
    EXPECT_EQ(dc.set_pen_mode(PenMode::copy), PenMode::copy);
    EXPECT_FALSE(dc.set_smoothing(true));
}

// A 4 x 4 pattern whose top-left pixel alone is black.
std::shared_ptr<const Image> corner_pattern() {
    // The count must stay width times height: from_pixels returns an empty optional otherwise, and
    // the result is dereferenced below.
    std::vector<Colour> pixels(16, k_white);
    pixels[0] = k_black;
    return std::make_shared<const Image>(*Image::from_pixels(4, 4, pixels));
}

TEST(QtDrawContext, PatternStartsAtTheBrushOriginInDevicePixels) {
    struct Case {
        Point brush_origin;
        Point viewport_origin;
    };
    // The third case adds a viewport shift to the second and must give the same pixels, as the
    // pattern is not tied to the viewport. The last has an origin beyond one tile: (6, 7) is
    // equivalent to (2, 3), so black falls on columns 2, 6, 10, 14 and rows 3, 7, 11, 15.
    const Case cases[] = {{{0, 0}, {0, 0}}, {{1, 2}, {0, 0}}, {{1, 2}, {3, 3}}, {{6, 7}, {-2, 5}}};
    for (const Case& c : cases) {
        Image image(16, 16);
        {
            QtDrawContext dc(image);
            dc.set_brush_origin(c.brush_origin);
            dc.set_viewport_origin(c.viewport_origin);
            // Large enough to cover the whole image under each viewport origin; with (-2, 5) it
            // still spans -22 to 38 across and -15 to 45 down.
            dc.fill_rect(Rect{-20, -20, 40, 40}, pattern_brush(corner_pattern()));
        }
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The remainder of a negative number is negative in C++, so 4 is added and the
                // remainder taken again to land in 0 to 3: x = 0 with origin 1 gives -1, then 3,
                // which is not a black column.
                const bool on = ((x - c.brush_origin.x) % 4 + 4) % 4 == 0 &&
                                ((y - c.brush_origin.y) % 4 + 4) % 4 == 0;
                // ASSERT leaves the test at the first wrong pixel instead of reporting up to 256
                // of them per case.
                ASSERT_EQ(image.pixel(x, y), on ? k_black : k_white)
                    << "pixel " << x << ", " << y << " with brush origin " << c.brush_origin.x
                    << ", " << c.brush_origin.y << " and viewport " << c.viewport_origin.x << ", "
                    << c.viewport_origin.y;
            }
        }
    }
}

TEST(QtDrawContext, TextBackgroundFollowsTheBackgroundMode) {
    for (const BackgroundMode mode : {BackgroundMode::opaque, BackgroundMode::transparent}) {
        Image image(80, 40);
        Size extent;
        {
            QtDrawContext dc(image);
            Font font;
            font.height = -14;
            dc.select_font(font);
            dc.set_background_mode(mode);
            dc.set_background_colour(k_blue);
            dc.set_text_colour(k_black);
            // Measured after the font is selected, since the checks below use this size to find
            // the edges of the cell.
            extent = dc.text_extent(u"Iii");
            // Only one pixel in size: it gives the start point, and DT_NOCLIP lets the text run
            // beyond it.
            Rect where{10, 10, 11, 11};
            dc.draw_text(where, u"Iii", DT_SINGLELINE | DT_NOCLIP);
        }
        const bool opaque = mode == BackgroundMode::opaque;
        // The cell's corner holds no glyph: only the background reaches it.
        EXPECT_EQ(image.pixel(10 + extent.width - 1, 10), opaque ? k_blue : k_white);
        // The first column past the measured width stays white in both modes, so the background is
        // no wider than text_extent says.
        EXPECT_EQ(image.pixel(10 + extent.width, 10), k_white);
        // In transparent mode the two corner checks would also pass on a blank image; this one
        // shows that glyphs were drawn.
        EXPECT_EQ(changed_area(image, k_white).empty(), false);
    }
}

// Pixels 2 and 26 lie in two neighbouring dashes and pixel 20 in the gap between them. The dashes
// keep the pen's red in both modes; only the gap depends on the mode.
TEST(QtDrawContext, DashGapsTakeTheBackgroundWhenOpaque) {
    for (const BackgroundMode mode : {BackgroundMode::opaque, BackgroundMode::transparent}) {
        Image image(60, 5);
        {
            QtDrawContext dc(image);
            dc.set_background_mode(mode);
            dc.set_background_colour(k_blue);
            dc.select_pen(Pen{PenStyle::dash, 1, k_red});
            const std::array<Point, 2> line = {{{0, 2}, {59, 2}}};
            dc.polyline(line);
        }
        EXPECT_EQ(image.pixel(2, 2), k_red);
        EXPECT_EQ(image.pixel(20, 2), mode == BackgroundMode::opaque ? k_blue : k_white);
        EXPECT_EQ(image.pixel(26, 2), k_red);
    }
}

TEST(QtDrawContext, TextAnchoringFlagsPlaceTheTextAroundTheRectangle) {
    struct Case {
        std::uint32_t flags;
        bool right;
        bool bottom;
    };
    const Case cases[] = {
        {DT_SINGLELINE, false, false},
        {DT_SINGLELINE | DT_RIGHT, true, false},
        {DT_SINGLELINE | DT_BOTTOM, false, true},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, true, true},
    };
    for (const Case& c : cases) {
        Image image(120, 60);
        Size extent;
        {
            QtDrawContext dc(image);
            dc.set_background_mode(BackgroundMode::opaque);
            dc.set_background_colour(k_blue);
            // No font is selected, so measuring and drawing both use the context's default font.
            extent = dc.text_extent(u"Test");
            Rect box{20, 10, 100, 50};
            dc.draw_text(box, u"Test", c.flags | DT_NOCLIP);
        }
        // The opaque background marks the text's cell exactly (glyphs may
        // overhang it by a pixel).
        const int left = c.right ? 100 - extent.width : 20;
        // The cell touches the edge that the flag names. If the extent were 30 by 16, DT_RIGHT |
        // DT_BOTTOM would put it at {70, 34, 100, 50}, and no flag at {20, 10, 50, 26}.
        const int top = c.bottom ? 50 - extent.height : 10;
        EXPECT_EQ(area_of(image, k_blue),
                  (Rect{left, top, left + extent.width, top + extent.height}))
            << "flags " << c.flags << ": " << describe(area_of(image, k_blue));
    }
}

// DT_CALCRECT keeps the left and top of the rectangle, moves right and bottom to fit the text and
// returns the height, leaving the image untouched.
TEST(QtDrawContext, CalcRectMeasuresWithoutDrawing) {
    Image image(100, 100);
    QtDrawContext dc(image);
    const Size extent = dc.text_extent(u"Долгота:");
    Rect rect{5, 5, 6, 6};
    const int height = dc.draw_text(rect, u"Долгота:", DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(height, extent.height);
    EXPECT_EQ(rect, (Rect{5, 5, 5 + extent.width, 5 + extent.height}));
    EXPECT_TRUE(changed_area(image, k_white).empty());

    // Two pixels wider than one word, so the second word has to wrap. The zero height shows that
    // the incoming bottom edge does not limit the measurement.
    Rect wrapped{0, 0, extent.width + 2, 0};
    const int two_lines = dc.draw_text(wrapped, u"Долгота: Долгота:", DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(two_lines, 2 * extent.height);
}

TEST(QtDrawContext, TextFitCountsTheCharactersThatFit) {
    Image image(10, 10);
    QtDrawContext dc(image);
    // The width of exactly four letters is the tipping point: it fits 4, and one pixel less fits
    // 3, since a letter that fits only in part is not counted.
    const int width = dc.text_extent(u"MMMM").width;
    EXPECT_EQ(dc.text_fit(u"MMMMMMMM", width), 4);
    EXPECT_EQ(dc.text_fit(u"MMMMMMMM", width - 1), 3);
    // With room to spare, the answer stops at the length of the text.
    EXPECT_EQ(dc.text_fit(u"MM", 10000), 2);
    EXPECT_EQ(dc.text_fit(u"MM", 0), 0);
}

// A positive height asks for the whole cell, so the measured height matches it to within a pixel
// of rounding. A negative one asks for the character height without the internal leading, so the
// cell comes out taller: -14 must measure more than 14.
TEST(QtDrawContext, FontHeightsFollowTheHandheldSignConvention) {
    Image image(10, 10);
    QtDrawContext dc(image);
    for (const int height : {12, 14, 22, 44}) {
        Font cell;
        cell.height = height;
        dc.select_font(cell);
        EXPECT_NEAR(dc.text_extent(u"Ag").height, height, 1) << "cell height " << height;
        Font character;
        character.height = -height;
        dc.select_font(character);
        EXPECT_GT(dc.text_extent(u"Ag").height, height) << "character height " << height;
    }
}

TEST(QtDrawContext, FacesMapToInstalledStandIns) {
    struct Case {
        const char16_t* face;
        const char* family;
    };
    const Case cases[] = {{u"Tahoma", "Tahoma"}, {u"Century Gothic", "URW Gothic"}};
    for (const Case& c : cases) {
        Font font;
        font.face = c.face;
        font.height = -14;
        // QFontInfo tells which family was really resolved, not which was asked for, so the test
        // needs both fonts installed.
        const QFontInfo info(to_qt_font(font));
        // A family found from several foundries carries the foundry in brackets.
        EXPECT_TRUE(info.family().startsWith(QString::fromUtf8(c.family)))
            << info.family().toStdString();
    }
}

TEST(QtDrawContext, EscapementTurnsTextCounterClockwise) {
    Image image(100, 100);
    {
        QtDrawContext dc(image);
        Font font;
        font.height = -14;
        // Counted in tenths of a degree: 900 is a quarter turn.
        font.escapement = 900;
        font.orientation = 900;
        dc.select_font(font);
        dc.set_background_mode(BackgroundMode::opaque);
        dc.set_background_colour(k_blue);
        Rect anchor{50, 80, 51, 81};
        dc.draw_text(anchor, u"Rotated", DT_SINGLELINE | DT_NOCLIP);
    }
    // Turned a quarter counter-clockwise about its start point, the text
    // runs upwards from the anchor, its top edge on the anchor's column and
    // its body to the right of it.
    const Rect area = area_of(image, k_blue);
    EXPECT_EQ(area.left, 50) << describe(area);
    EXPECT_EQ(area.bottom, 80) << describe(area);
    // With the bottom at 80, a top above 60 means that the text runs more than 20 pixels upwards.
    EXPECT_LT(area.top, 60) << describe(area);
    EXPECT_GT(area.height(), 2 * area.width()) << describe(area);
}

TEST(QtDrawContext, IconsBlendAndBlitsReplace) {
    std::vector<Colour> pixels(4, k_red);
    Image icon = *Image::from_pixels(2, 2, pixels);
    // Set through the underlying QImage, so that the icon gets an alpha of zero in this one pixel.
    qt_image(icon).setPixelColor(1, 1, QColor(0, 0, 0, 0));  // a transparent corner
    Image image(10, 10);
    {
        QtDrawContext dc(image);
        // A size of 0 by 0 draws the icon at its own 2 x 2 size; the next call stretches it to 4 x
        // 4, reaching column and row 8.
        dc.draw_icon(1, 1, icon, 0, 0);
        dc.draw_icon(5, 5, icon, 4, 4);
    }
    EXPECT_EQ(image.pixel(1, 1), k_red);
    EXPECT_EQ(image.pixel(2, 2), k_white);
    // The transparent quarter of the stretched icon does not shrink the box, because its red
    // quarters still touch the last column and the last row.
    EXPECT_EQ(changed_area(image, k_white), (Rect{1, 1, 9, 9}));

    Image copy(10, 10);
    {
        QtDrawContext dc(copy);
        dc.fill_rect(Rect{0, 0, 10, 10}, solid_brush(k_blue));
        // The 3 x 3 target is larger than the icon. The checks look at the icon's own pixels and
        // at (3, 3), just outside the target.
        dc.blit(0, 0, 3, 3, icon, 0, 0);
    }
    EXPECT_EQ(copy.pixel(0, 0), k_red);
    EXPECT_EQ(copy.alpha(1, 1), 0);  // copied as it is, not blended
    EXPECT_EQ(copy.pixel(3, 3), k_blue);
}

TEST(QtDrawContext, BlitWithinOneImageScrolls) {
    Image image(10, 10);
    {
        QtDrawContext dc(image);
        dc.set_pixel(0, 0, k_red);
        // Source columns 0 to 7 land on 2 to 9, so the two areas overlap. Columns 0 and 1 lie
        // outside the target and keep what they held.
        dc.blit(2, 0, 8, 10, image, 0, 0);
    }
    EXPECT_EQ(image.pixel(0, 0), k_red);
    EXPECT_EQ(image.pixel(2, 0), k_red);
    EXPECT_EQ(image.pixel(1, 0), k_white);
}

TEST(Image, SavesPngThatReadsBack) {
    Image image(7, 5);
    {
        QtDrawContext dc(image);
        dc.set_pixel(3, 2, k_red);
    }
    const auto path = std::filesystem::temp_directory_path() / "tarvo_draw_image_test.png";
    ASSERT_TRUE(image.save_png(path.string()));
    QImage read(QString::fromStdString(path.string()));
    // Removed before the assertions, so a failing one leaves no file behind; the pixels are
    // already loaded.
    std::filesystem::remove(path);
    ASSERT_EQ(read.size(), QSize(7, 5));
    EXPECT_EQ(read.pixelColor(3, 2), QColor(255, 0, 0));
    EXPECT_EQ(read.pixelColor(0, 0), QColor(255, 255, 255));
    // An image without pixels cannot be saved, and the caller learns it from the result.
    EXPECT_FALSE(Image().save_png(path.string()));
}

TEST(Image, RejectsBytesThatAreNoImageAndPixelsOfTheWrongCount) {
    // Begins as a PNG does, so a look at the first bytes alone would not be enough to reject it.
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(Image::from_encoded(junk).has_value());
    EXPECT_FALSE(Image::from_encoded({}).has_value());
    const std::vector<Colour> three(3, k_red);
    EXPECT_FALSE(Image::from_pixels(2, 2, three).has_value());
    // Reading outside the image gives black, not the white of an untouched pixel.
    EXPECT_EQ(Image(3, 3).pixel(5, 5), k_black);
}

TEST(QtDrawContext, DrawingOnAnEmptyImageDoesNothing) {
    Image empty;
    QtDrawContext dc(empty);
    dc.rectangle(Rect{0, 0, 10, 10});
    Rect r{0, 0, 1, 1};
    dc.draw_text(r, u"text", DT_SINGLELINE);
    // Measuring does not depend on the image having pixels.
    EXPECT_GT(dc.text_extent(u"text").width, 0);
}

}  // namespace
}  // namespace tarvo::platform
