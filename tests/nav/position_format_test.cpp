/*
 * Checks the text of a latitude and a longitude in each position format, with the same angle given
 * to both so that only the hemisphere letter differs.
 */
#include "nav/position_format.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "test_units.h"

namespace tarvo::nav {
namespace {

using test::units_with;

TEST(FormatPosition, EveryFormatWithHemisphereLetters) {
    struct Case {
        PositionFormat format;
        float degrees;
        const char16_t* latitude;
        const char16_t* longitude;
    };
    // For -33.8568 the minutes are 0.8568 x 60 = 51.408 and the seconds 0.408 x 60 = 24.48, shown
    // as 24.5. Minutes and seconds are padded to two digits, degrees are not. Format 9 matches
    // none of the others and gives empty text.
    const Case cases[] = {
        {PositionFormat::signed_degrees, -33.8568f, u"-33.85680", u"-33.85680"},
        {PositionFormat::degrees, -33.8568f, u" S33.85680°", u" W33.85680°"},
        {PositionFormat::degrees, 55.75f, u" N55.75000°", u" E55.75000°"},
        {PositionFormat::degrees_minutes, -33.8568f, u"S33°51.408'", u"W33°51.408'"},
        {PositionFormat::degrees_minutes, 37.5f, u"N37°30.000'", u"E37°30.000'"},
        {PositionFormat::degrees_minutes, 0.0f, u"N0°00.000'", u"E0°00.000'"},
        {PositionFormat::degrees_minutes_seconds, -33.8568f, u"S33°51'24.5\"", u"W33°51'24.5\""},
        {PositionFormat::degrees_minutes_seconds, 5.5f, u"N5°30'00.0\"", u"E5°30'00.0\""},
        {PositionFormat{9}, 10.0f, u"", u""},
    };
    for (const Case& c : cases) {
        const Units units = units_with(c.format);
        EXPECT_EQ(formatLatitude(c.degrees, units), c.latitude)
            << c.degrees << " gave " << platform::to_utf8(formatLatitude(c.degrees, units));
        EXPECT_EQ(formatLongitude(c.degrees, units), c.longitude)
            << c.degrees << " gave " << platform::to_utf8(formatLongitude(c.degrees, units));
    }
}

TEST(FormatPosition, NegativeZeroIsNotWrittenWithASign) {
    const Units units = units_with(PositionFormat::degrees_minutes);
    // Negative zero has its sign bit set but is not less than zero, so it must read like plain
    // zero: N and no minus.
    EXPECT_EQ(formatLatitude(-0.0f, units), u"N0°00.000'");
}

}  // namespace
}  // namespace tarvo::nav
