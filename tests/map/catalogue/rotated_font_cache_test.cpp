/*
 * Checks how label fonts are turned to an angle and how the cache keeps one font for each family
 * and whole degree. The cache gets an unrotated template per family and a function that makes a
 * font from a finished style; here that function only counts or records its calls, so the tests
 * can tell a kept font from a new one without real fonts.
 */
#include "map/catalogue/rotated_font_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvo::map {
namespace {

TEST(RotatedFontStyle, EscapementInTenthsWrapsNegativeAngles) {
    struct Case {
        int degrees;
        int escapement;
    };
    // Negative angles count back from a full turn of 3600 tenths: -1 gives 3600 - 10 = 3590.
    const Case cases[] = {{0, 0}, {1, 10}, {45, 450}, {90, 900}, {-1, 3590}, {-90, 2700}};
    for (const Case& c : cases) {
        const FontStyle f = rotated_font_style(rotated_font_template(RotatedFamily::B), c.degrees);
        EXPECT_EQ(f.escapement, c.escapement) << c.degrees;
        EXPECT_EQ(f.orientation, c.escapement) << c.degrees;
        EXPECT_EQ(f.face, "Tahoma");
    }
}

struct Made {
    int serial;
    FontStyle style;
};

TEST(RotatedFontCache, MakesOneFontPerFamilyAndWholeDegree) {
    std::vector<FontStyle> requests;
    RotatedFontCache<Made> cache({scaled_font(rotated_font_template(RotatedFamily::A), 2.0, 2.0),
                                  rotated_font_template(RotatedFamily::B)},
                                 [&requests](const FontStyle& style) {
                                     requests.push_back(style);
                                     return Made{static_cast<int>(requests.size()), style};
                                 });

    const Made& first = cache.font(RotatedFamily::A, 45);
    EXPECT_EQ(cache.font(RotatedFamily::A, 45).serial, first.serial);
    // Callers may hold the reference: it is used again below, after the cache has made other
    // fonts.
    EXPECT_EQ(&cache.font(RotatedFamily::A, 45), &first);
    EXPECT_EQ(first.style.escapement, 450);
    EXPECT_EQ(first.style.height, 32);  // the scaled template

    EXPECT_NE(cache.font(RotatedFamily::B, 45).serial, first.serial);
    EXPECT_EQ(cache.font(RotatedFamily::B, -30).style.escapement, 3300);
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_EQ(cache.fonts_made(), 3u);

    for (int a = k_min_label_angle; a <= k_max_label_angle; ++a) {
        cache.font(RotatedFamily::A, a);
        cache.font(RotatedFamily::B, a);
    }
    // The three fonts made earlier lie inside the range and are not requested again, so the total
    // is exactly one per family and angle.
    EXPECT_EQ(requests.size(), 2 * k_label_angles);
}

TEST(RotatedFontCache, AnglesOutsideTheRangeTakeTheNearestEnd) {
    int made = 0;
    RotatedFontCache<Made> cache(
        {rotated_font_template(RotatedFamily::A), rotated_font_template(RotatedFamily::B)},
        [&made](const FontStyle& style) {
            return Made{++made, style};
        });
    EXPECT_EQ(&cache.font(RotatedFamily::A, 135), &cache.font(RotatedFamily::A, 90));
    EXPECT_EQ(&cache.font(RotatedFamily::A, -1000), &cache.font(RotatedFamily::A, -90));
    // Four calls, two fonts: the angle is limited before the lookup, so 135 shares the entry of 90
    // and does not get one of its own.
    EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace tarvo::map
