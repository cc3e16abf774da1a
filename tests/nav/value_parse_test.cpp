/*
 * Checks the two parsers that read a number or a coordinate from the front of typed text. Both
 * return nothing when no number is found, and otherwise the value with end, the index just past
 * the last character used, so a caller can go on from there.
 */
#include "nav/value_parse.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace tarvo::nav {
namespace {

TEST(ParseCoordinate, AcceptsTheFormsUsersType) {
    struct Case {
        const char16_t* text;
        float degrees;
        std::size_t end;
    };
    // Minutes count as sixtieths and seconds as 3600ths: 55 + 45/60 + 20.5/3600 = 55.755695. S, W
    // or a minus makes the result negative. In "E37*30" the minutes need no closing mark.
    const Case cases[] = {
        {u"N55°45'20.5\"", 55.755695f, 12},
        {u"-37.5", -37.5f, 5},
        {u"E37*30", 37.5f, 6},
        {u"S33°51'24.5\"", -33.856806f, 12},
        {u"  W 10.25", -10.25f, 9},
        {u"\t+12", 12.0f, 4},
        {u"55 45.3", 55.0f, 2},  // minutes need the degree sign or an asterisk
        {u"55 ° 30 ' 0 \"", 55.5f, 13},
        {u"55°", 55.0f, 3},
        {u"33°51.408'", 33.8568f, 10},
    };
    for (const Case& c : cases) {
        const auto parsed = parseCoordinate(c.text);
        ASSERT_TRUE(parsed) << platform::to_utf8(c.text);
        EXPECT_NEAR(parsed->value, c.degrees, 1e-5) << platform::to_utf8(c.text);
        EXPECT_EQ(parsed->end, c.end) << platform::to_utf8(c.text);
    }
}

TEST(ParseCoordinate, RefusesTextWithoutDegrees) {
    // Lower-case hemisphere letters are refused, as is a degree sign with no digits before it.
    for (const char16_t* text : {u"", u"   ", u"N", u"n55", u"°30", u"abc", u"s33"}) {
        EXPECT_FALSE(parseCoordinate(text)) << platform::to_utf8(text);
    }
}

TEST(ParseNumber, SignDigitsAndFraction) {
    struct Case {
        const char16_t* text;
        float value;
        std::size_t end;
    };
    const Case cases[] = {
        {u"12", 12.0f, 2}, {u"  -3.25x", -3.25f, 7}, {u"+.5", 0.5f, 3},
        {u"7.", 7.0f, 2},  {u"0012.500", 12.5f, 8},  {u"1e5", 1.0f, 1},
    };
    for (const Case& c : cases) {
        const auto parsed = parseNumber(c.text);
        ASSERT_TRUE(parsed) << platform::to_utf8(c.text);
        EXPECT_FLOAT_EQ(parsed->value, c.value) << platform::to_utf8(c.text);
        EXPECT_EQ(parsed->end, c.end) << platform::to_utf8(c.text);
    }
    // Leading spaces are skipped but a tab is not, unlike in parseCoordinate, and a sign or dot
    // needs at least one digit.
    for (const char16_t* text : {u"", u"-", u".", u" +.", u"\t5"}) {
        EXPECT_FALSE(parseNumber(text)) << platform::to_utf8(text);
    }
}

TEST(ParseNumber, ReadsFromTheGivenPosition) {
    // end counts from the start of the whole text, not from the given position, so it is 5 here. A
    // start beyond the text yields nothing.
    const auto parsed = parseNumber(u"ab 42", 2);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->value, 42.0f);
    EXPECT_EQ(parsed->end, 5u);
    EXPECT_FALSE(parseNumber(u"12", 7));
}

}  // namespace
}  // namespace tarvo::nav
