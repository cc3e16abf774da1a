/*
 * Checks the small two-colour tiles used for patterned fills, found by their id. Most tests ask
 * is_foreground pixel by pixel and compare the answers with a text picture, a pixel count or a
 * simple rule; colours are checked apart from the shape. An id from 102 to 108 gives a tile and
 * its neighbours on either side give null, so only those ids may be dereferenced.
 */
#include "map/catalogue/pattern_brushes.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo::map {
namespace {

// A pattern as text, one character per pixel: '#' foreground, '.' background.
std::string picture(const PatternBrush& p, int width, int height) {
    std::string text;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            text += p.is_foreground(x, y) ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

int foreground_pixels(const PatternBrush& p) {
    int count = 0;
    for (int y = 0; y < k_pattern_size; ++y) {
        for (int x = 0; x < k_pattern_size; ++x) {
            count += p.is_foreground(x, y) ? 1 : 0;
        }
    }
    return count;
}

TEST(PatternBrushes, SevenPatternsByIdInThePaletteColours) {
    ASSERT_EQ(pattern_brushes().size(), 7u);
    for (std::uint16_t id = 102; id <= 108; ++id) {
        EXPECT_NE(find_pattern_brush(id), nullptr) << id;
    }
    EXPECT_EQ(find_pattern_brush(101), nullptr);
    EXPECT_EQ(find_pattern_brush(109), nullptr);
    EXPECT_EQ(find_pattern_brush(102)->foreground, Rgb::hex(0x808000));
    EXPECT_EQ(find_pattern_brush(106)->background, Rgb::hex(0xFF0000));
    EXPECT_EQ(find_pattern_brush(107)->background, Rgb::hex(0x00FFFF));
    EXPECT_EQ(find_pattern_brush(108)->foreground, Rgb::hex(0x0000FF));
}

TEST(PatternBrushes, CrossAndRingInTheTopLeftCorner) {
    const PatternBrush& cross = *find_pattern_brush(102);
    EXPECT_EQ(picture(cross, 6, 6), "..#...\n..#...\n#####.\n..#...\n..#...\n......\n");
    // One row and one column of 5 share a pixel, 5 + 5 - 1 = 9. The count covers the whole tile,
    // so it also proves that nothing is drawn outside the corner shown above.
    EXPECT_EQ(foreground_pixels(cross), 9);

    const PatternBrush& ring = *find_pattern_brush(103);
    EXPECT_EQ(picture(ring, 5, 5), ".##..\n#..#.\n#..#.\n.##..\n.....\n");
    EXPECT_EQ(foreground_pixels(ring), 8);

    const int dots = foreground_pixels(*find_pattern_brush(104));
    EXPECT_GE(dots, 3);
    EXPECT_LE(dots, 10);
}

TEST(PatternBrushes, CheckerboardsAlternateEveryPixel) {
    for (const std::uint16_t id : {105, 106, 107}) {
        const PatternBrush& p = *find_pattern_brush(id);
        for (int y = 0; y < k_pattern_size; ++y) {
            for (int x = 0; x + 1 < k_pattern_size; ++x) {
                EXPECT_NE(p.is_foreground(x, y), p.is_foreground(x + 1, y)) << id;
                // The last column is not compared downwards, but it is still covered: it differs
                // from its left neighbour in each row, and that neighbour alternates.
                if (y + 1 < k_pattern_size) {
                    EXPECT_NE(p.is_foreground(x, y), p.is_foreground(x, y + 1)) << id;
                }
            }
        }
        EXPECT_EQ(p.foreground, Rgb::hex(0xFFFFFF)) << id;
    }
}

TEST(PatternBrushes, WetlandHasABlueLineOnEveryFourthRow) {
    const PatternBrush& p = *find_pattern_brush(108);
    for (int y = 0; y < k_pattern_size; ++y) {
        for (int x = 0; x < k_pattern_size; ++x) {
            // Rows 0, 4, 8 and so on are foreground over their full width, which lets the lines
            // join when tiles are laid side by side.
            EXPECT_EQ(p.is_foreground(x, y), y % 4 == 0) << x << "," << y;
        }
    }
    EXPECT_EQ(p.pixel(0, 1), Rgb::hex(0xFFFFFF));
}

}  // namespace
}  // namespace tarvo::map
