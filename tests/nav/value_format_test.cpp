/*
 * Pins down the text and unit the formatters produce from a float and a Units value. Distances and
 * heights go in as metres, or as feet when a height is flagged so, and speeds as km/h or m/s; the
 * unit settings choose the conversion and the unit name. Most tests feed tables of cases through
 * expect_cases, with values placed on either side of a unit switch or a rounding step. Unit names
 * come from a fixed Russian table, so results do not depend on the machine's language.
 */
#include "nav/value_format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/text.h"
#include "temp_home.h"
#include "test_units.h"

namespace tarvo::nav {
namespace {

using test::units_with;

std::string utf8(const std::u16string& s) {
    return platform::to_utf8(s);
}

struct ValueCase {
    float value;
    const char16_t* text;
    const char16_t* unit;
};

// Takes formatters that need just a value and units. formatHeight has two more flags, so its test
// loops over a table of its own.
void expect_cases(const char* what, FormattedValue (*format)(float, const Units&),
                  const Units& units, std::initializer_list<ValueCase> cases) {
    for (const ValueCase& c : cases) {
        const FormattedValue v = format(c.value, units);
        EXPECT_EQ(v.text, c.text) << what << " " << c.value << " gave " << utf8(v.text);
        EXPECT_EQ(v.unit, c.unit) << what << " " << c.value << " gave " << utf8(v.unit);
    }
}

TEST(FormatDistance, MetricSwitchesToKilometres) {
    // Kilometres lose decimals as they grow: 1.00, then 123.5, then 1 235 with the thousands set
    // apart. Whole metres are not grouped, as 1000 shows.
    expect_cases("metric", formatDistance, units_with(DistanceUnit::metric),
                 {
                     {0.0f, u"0", u"м"},
                     {999.4f, u"999", u"м"},
                     {999.6f, u"1000", u"м"},  // rounded metres before the switch
                     {1000.0f, u"1.00", u"км"},
                     {123456.0f, u"123.5", u"км"},
                     {1234567.0f, u"1 235", u"км"},
                 });
}

TEST(FormatDistance, NauticalAndStatuteUseFeetBelowOneMile) {
    // The limit is compared in metres before converting: 1851 m falls short of 1852 and reads 1851
    // * 3.2808 = 6073 feet, while 1852 m reads 1.00.
    expect_cases("nautical", formatDistance, units_with(DistanceUnit::nautical),
                 {
                     {500.0f, u"1640", u"фт"},
                     {1851.0f, u"6073", u"фт"},
                     {1852.0f, u"1.00", u"м.м"},
                     {5000.0f, u"2.70", u"м.м"},
                 });
    expect_cases("statute", formatDistance, units_with(DistanceUnit::statute),
                 {
                     {1000.0f, u"3281", u"фт"},
                     {1609.3f, u"1.00", u"ми"},  // 1609.3 m, not 1609.344
                     {5000.0f, u"3.11", u"ми"},
                 });
}

TEST(FormatDistance, HundredMilesAndMoreStillShowMiles) {
    expect_cases("nautical", formatDistance, units_with(DistanceUnit::nautical),
                 {
                     {185200.0f, u"100.0", u"м.м"},
                     {3704000.0f, u"2 000", u"м.м"},
                 });
    expect_cases("statute", formatDistance, units_with(DistanceUnit::statute),
                 {
                     {241395.0f, u"150.0", u"ми"},
                 });
}

TEST(FormatSpeed, EachDistanceSettingHasItsSpeedUnit) {
    // Speeds come in as km/h: 18.52 / 1.852 gives 10.0 knots, and 100 / 1.6093 gives 62.1 miles
    // per hour.
    expect_cases("metric", formatSpeed, units_with(DistanceUnit::metric),
                 {{100.0f, u"100.0", u"км/ч"}, {0.04f, u"0.0", u"км/ч"}});
    expect_cases("nautical", formatSpeed, units_with(DistanceUnit::nautical),
                 {{18.52f, u"10.0", u"узл"}});
    expect_cases("statute", formatSpeed, units_with(DistanceUnit::statute),
                 {{16.093f, u"10.0", u"миль/ч"}, {100.0f, u"62.1", u"миль/ч"}});
}

TEST(FormatVerticalSpeed, DistanceSettingChoosesFeet) {
    // -0.25 lies exactly halfway and becomes -0.2, the even digit. Whole heights treat a half
    // differently and round it away from zero: 12.5 gives 13 and -12.5 gives -13.
    expect_cases("metric", formatVerticalSpeed, units_with(DistanceUnit::metric),
                 {{1.5f, u"1.5", u"м/с"}, {-0.25f, u"-0.2", u"м/с"}});
    for (DistanceUnit unit : {DistanceUnit::nautical, DistanceUnit::statute}) {
        expect_cases("feet", formatVerticalSpeed, units_with(unit), {{1.0f, u"3.3", u"фт/с"}});
    }
    // The elevation setting does not matter.
    UnitSettings s;
    s.distance = DistanceUnit::metric;
    // If the formatter looked at this setting, 1.5 m/s would come out as 4.9 feet per second.
    s.elevation = ElevationUnit::feet;
    expect_cases("metric, feet elevation", formatVerticalSpeed, units_with(s),
                 {{1.5f, u"1.5", u"м/с"}});
}

TEST(FormatHeight, MetresAndFeetWithOneDecimalOrWhole) {
    struct Case {
        ElevationUnit unit;
        float value;
        bool value_is_metres;
        bool whole;
        const char16_t* text;
        const char16_t* unit_name;
    };
    // The unit column is the output's unit and value_is_metres tells the input's, so a value is
    // converted where the two differ: -12.34 m * 3.2808 gives -40.5 ft, and 100 ft / 3.2808 gives
    // 30.5 m. 12.96 has to carry into the whole part to read 13.0.
    const Case cases[] = {
        {ElevationUnit::metres, -12.34f, true, false, u"-12.3", u"м"},
        {ElevationUnit::feet, -12.34f, true, false, u"-40.5", u"фт"},
        {ElevationUnit::metres, 12.96f, true, false, u"13.0", u"м"},
        {ElevationUnit::metres, 12.94f, true, false, u"12.9", u"м"},
        {ElevationUnit::metres, 0.0f, true, false, u"0.0", u"м"},
        {ElevationUnit::metres, 12.5f, true, true, u"13", u"м"},
        {ElevationUnit::metres, -12.5f, true, true, u"-13", u"м"},
        {ElevationUnit::metres, 100.0f, false, false, u"30.5", u"м"},  // feet in, metres out
        {ElevationUnit::feet, 100.0f, false, true, u"100", u"фт"},
        {ElevationUnit::feet, 8848.0f, true, true, u"29029", u"фт"},
    };
    for (const Case& c : cases) {
        const FormattedValue v =
            formatHeight(c.value, c.value_is_metres, c.whole, units_with(c.unit));
        EXPECT_EQ(v.text, c.text) << c.value << " gave " << utf8(v.text);
        EXPECT_EQ(v.unit, c.unit_name) << c.value;
    }
}

TEST(FormatHeight, TheDecimalIsAlwaysOneDigit) {
    // Values just below a tenth boundary, where the two roundings of the
    // format meet; sweep a range of floats and check the shape of the text.
    const Units units = units_with(ElevationUnit::metres);
    for (int tenths = 0; tenths < 20000; ++tenths) {
        // Starts at a half-tenth such as 12.35 and moves down eight floats; the loop after it then
        // covers sixteen neighbours, from eight below the start to seven above.
        float v = static_cast<float>(tenths) * 0.1f + 0.05f;
        for (int step = 0; step < 8; ++step) {
            v = std::nextafter(v, 0.0f);
        }
        for (int step = 0; step < 16; ++step, v = std::nextafter(v, 1e9f)) {
            const std::u16string text = formatHeight(v, true, false, units).text;
            const std::size_t dot = text.find(u'.');
            ASSERT_NE(dot, std::u16string::npos) << v;
            // Exactly one character may follow the dot. A tenth rounded up to ten without a carry
            // would show as a second digit, or as a character beyond '9'.
            ASSERT_EQ(text.size(), dot + 2) << v << " gave " << utf8(text);
            ASSERT_GE(text[dot + 1], u'0') << v << " gave " << utf8(text);
            ASSERT_LE(text[dot + 1], u'9') << v << " gave " << utf8(text);
        }
    }
}

TEST(FormatAzimuth, DegreesOrCompassPoints) {
    // 359.96 rounds up to 360.0 and is not wrapped to 0.0. The degree sign belongs to the text, so
    // the unit stays empty.
    expect_cases("degrees", formatAzimuth, units_with(AzimuthFormat::degrees),
                 {{12.34f, u"12.3°", u""}, {359.96f, u"360.0°", u""}});
    // Names cover sectors of 45 degrees centred on their directions: 337.4 is still north-west,
    // 22.4 is north and 22.5 already north-east. Angles outside the circle wrap, so -90 reads as
    // 270 and 720 as 0.
    expect_cases("compass", formatAzimuth, units_with(AzimuthFormat::compass_points),
                 {
                     {350.0f, u"С", u""},
                     {337.4f, u"СЗ", u""},
                     {0.0f, u"С", u""},
                     {22.4f, u"С", u""},
                     {22.5f, u"СВ", u""},
                     {90.0f, u"В", u""},
                     {135.0f, u"ЮВ", u""},
                     {180.0f, u"Ю", u""},
                     {225.0f, u"ЮЗ", u""},
                     {270.0f, u"З", u""},
                     {-90.0f, u"З", u""},
                     {720.0f, u"С", u""},
                 });
}

TEST(Formatters, UnknownSettingsWriteNothing) {
    UnitSettings s;
    // Numbers with no matching enumerator. Each formatter must return an empty text and unit for
    // them instead of falling back to some default unit.
    s.distance = DistanceUnit{7};
    s.elevation = ElevationUnit{5};
    s.azimuth = AzimuthFormat{3};
    const Units units = units_with(s);
    EXPECT_EQ(formatDistance(10.0f, units), FormattedValue{});
    EXPECT_EQ(formatSpeed(10.0f, units), FormattedValue{});
    EXPECT_EQ(formatVerticalSpeed(10.0f, units), FormattedValue{});
    EXPECT_EQ(formatHeight(10.0f, true, false, units), FormattedValue{});
    EXPECT_EQ(formatAzimuth(10.0f, units), FormattedValue{});
}

TEST(LoadUnitNames, TheProgramsOwnTextsFillEveryName) {
    const test::TempHome home;
    const UnitNames names = load_unit_names();
    const UnitNames expected = test::russian_unit_names();
    EXPECT_EQ(names.metres, expected.metres);
    EXPECT_EQ(names.hectares, expected.hectares);
    EXPECT_EQ(names.compass_points, expected.compass_points);
    EXPECT_EQ(names.knots, expected.knots);
}

}  // namespace
}  // namespace tarvo::nav
