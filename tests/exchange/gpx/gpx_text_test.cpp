// The pieces of GPX text: times both ways, numbers and XML escapes.

#include <gtest/gtest.h>

#include <cmath>

#include "nav/gpx_text.h"
#include "platform/clock.h"

namespace tarvo::nav {
namespace {

// The expected times come from the platform's own conversion and not from the parser under test.
// The result is dereferenced, so the arguments must form a real date.
double ole(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    platform::SystemTime t;
    t.year = static_cast<std::uint16_t>(year);
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    t.hour = static_cast<std::uint16_t>(hour);
    t.minute = static_cast<std::uint16_t>(minute);
    t.second = static_cast<std::uint16_t>(second);
    t.milliseconds = static_cast<std::uint16_t>(ms);
    return *platform::system_time_to_variant(t);
}

TEST(GpxTime, ReadsTheFormsFilesWrite) {
    struct Case {
        const char* text;
        double expected;  // NAN: refused
    };
    // An offset is taken off to reach UTC: 13:00 at +03:00 and 08:30 at -01:30 both give 10:00. A
    // time without a zone counts as UTC, and .5 means 500 ms, the same as .500. A date alone, a
    // point with no digits after it and trailing text are refused.
    const Case cases[] = {
        {"2005-07-14T10:12:49Z", ole(2005, 7, 14, 10, 12, 49)},
        {"2024-05-01T10:00:01.500Z", ole(2024, 5, 1, 10, 0, 1, 500)},
        {" 2024-05-01T10:00:01.5Z\n", ole(2024, 5, 1, 10, 0, 1, 500)},
        {"2024-05-01T13:00:00+03:00", ole(2024, 5, 1, 10, 0, 0)},
        {"2024-05-01T08:30:00-01:30", ole(2024, 5, 1, 10, 0, 0)},
        {"2024-05-01T10:00:00", ole(2024, 5, 1, 10, 0, 0)},
        {"2024-05-01", NAN},
        {"2024-13-01T10:00:00Z", NAN},
        {"2024-05-01T10:00:00.Z", NAN},
        {"2024-05-01T10:00:00Zjunk", NAN},
        {"yesterday", NAN},
        {"", NAN},
    };
    for (const Case& c : cases) {
        const std::optional<double> read = parse_gpx_time(c.text);
        // NAN is unequal even to itself, so the refused cases can only be told by isnan.
        if (std::isnan(c.expected)) {
            EXPECT_FALSE(read) << c.text;
        } else {
            ASSERT_TRUE(read) << c.text;
            // The values count days, so 1e-9 is about 0.09 ms, and an error of one millisecond
            // would fail.
            EXPECT_NEAR(*read, c.expected, 1e-9) << c.text;
        }
    }
}

TEST(GpxTime, WritesSecondsAndMillisecondsOnlyWhenThere) {
    EXPECT_EQ(gpx_time(ole(2005, 7, 14, 10, 12, 49)), "2005-07-14T10:12:49Z");
    EXPECT_EQ(gpx_time(ole(2024, 5, 1, 10, 0, 1, 250)), "2024-05-01T10:00:01.250Z");
    // One millisecond before the new year, a rounding up would carry through every field to 2000.
    const double t = ole(1999, 12, 31, 23, 59, 59, 999);
    EXPECT_NEAR(*parse_gpx_time(gpx_time(t)), t, 1e-9);
}

TEST(GpxNumbers, ReadAndWriteInTheInvariantForm) {
    EXPECT_EQ(gpx_fixed(55.75, 9), "55.750000000");
    EXPECT_EQ(gpx_fixed(-0.5, 3), "-0.500");
    EXPECT_EQ(gpx_shortest(156.25f), "156.25");
    EXPECT_EQ(*parse_gpx_number(" -12.5 "), -12.5);
    EXPECT_EQ(*parse_gpx_number("+3"), 3.0);
    EXPECT_FALSE(parse_gpx_number("12,5"));
    EXPECT_FALSE(parse_gpx_number("nan"));
    EXPECT_FALSE(parse_gpx_number("inf"));
    EXPECT_FALSE(parse_gpx_number(""));
}

TEST(XmlText, EscapesMarkupAndLeavesOutWhatXmlCannotCarry) {
    std::string out;
    // The control character, the lone surrogate and U+FFFF vanish while their neighbours stay. The
    // tab is kept, and the valid surrogate pair becomes one four-byte UTF-8 character.
    append_xml_text(out, u"a<b>&\"c\" \x01\tМосква \xD83D\xDE00 \xD800x \xFFFF");
    EXPECT_EQ(out, "a&lt;b&gt;&amp;&quot;c&quot; \tМосква \xF0\x9F\x98\x80 x ");
}

}  // namespace
}  // namespace tarvo::nav
