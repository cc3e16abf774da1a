/*
 * Checks how numbers become display text: decimals by size, thousands set apart by a space, and
 * rounding that cannot overflow.
 */
#include "nav/number_format.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/text.h"

namespace tarvo::nav {
namespace {

TEST(FormatNumber, PrecisionFollowsMagnitude) {
    struct Case {
        float x;
        const char16_t* text;
    };
    // Values below 0.1 get four decimals, below 1 three, below 100 two, below 1000 one. From 1000
    // on there are none and the digits are grouped, so 1234.5 rounds up to 1 235.
    const Case cases[] = {
        {0.0f, u"0"},         {0.05f, u"0.0500"},  {0.5f, u"0.500"},
        {0.1f, u"0.100"},  // 0.1f lies just above 0.1 in double
        {0.0999f, u"0.0999"}, {1.0f, u"1.00"},     {99.994f, u"99.99"},
        {100.0f, u"100.0"},   {999.94f, u"999.9"}, {1000.0f, u"1 000"},
        {1234.5f, u"1 235"},  {-3.0f, u"-3.0000"},  // negatives take the smallest branch
        {-0.5f, u"-0.5000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatNumber(c.x), c.text) << c.x;
    }
}

TEST(FormatGrouped, GroupsThousandsAndRoundsMillionsToThousands) {
    struct Case {
        std::int64_t n;
        const char16_t* text;
    };
    // From a million on the number is first rounded to thousands: 1234567 becomes 1 235 000, while
    // 999999 keeps all its digits.
    const Case cases[] = {
        {0, u"0"},
        {999, u"999"},
        {1000, u"1 000"},
        {1005, u"1 005"},
        {999999, u"999 999"},
        {1000000, u"1 000 000"},
        {1234567, u"1 235 000"},
        {1999500, u"2 000 000"},
        {-5, u"-5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatGrouped(c.n), c.text) << c.n;
    }
}

TEST(RoundHalfUp, FloorsHalfUpAndSaturates) {
    EXPECT_EQ(round_half_up(2.5f), 3);
    // Halves go up, not away from zero: -2.5 + 0.5 = -2, whose floor is -2.
    EXPECT_EQ(round_half_up(-2.5f), -2);
    EXPECT_EQ(round_half_up(999.4f), 999);
    // Converting a float outside the integer's range is undefined in C++, so such values must be
    // caught first.
    EXPECT_EQ(round_half_up(1e30f), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(round_half_up(-1e30f), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(round_half_up(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(FormatNumber, HugeValuesStayReadable) {
    // Far beyond any distance, but must not overflow on the way.
    EXPECT_FALSE(formatNumber(1e30f).empty());
    // Only some text is required here; its wording is left open.
    EXPECT_FALSE(formatNumber(std::numeric_limits<float>::infinity()).empty());
}

}  // namespace
}  // namespace tarvo::nav
