// Dates as ISO 8601 in UTC, as the tools' JSON writes them.

#include "util/iso_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tarvo::util {
namespace {

// append_iso_utc adds to its string, so each date starts with an empty one, and a refused date
// shows as "".
std::string iso_utc(double ole_date) {
    std::string out;
    append_iso_utc(out, ole_date, Milliseconds::always);
    return out;
}

TEST(IsoUtc, WritesTheDateWithMillisecondsOrNothing) {
    struct Case {
        double ole_date;
        const char* text;
    };
    // The whole part counts days and the fraction is the time of day: 0.999 of 86400 s is 86313.6
    // s, or 23:58:33.600. Day 2958466 would begin the year 10000, so nothing is written.
    const Case cases[] = {
        {45366.5, "2024-03-15T12:00:00.000Z"},
        {0.0, "1899-12-30T00:00:00.000Z"},
        {45366.0 + 1.0 / 86400000.0 * 7, "2024-03-15T00:00:00.007Z"},
        {-657434.0, "0100-01-01T00:00:00.000Z"},
        {2958465.999, "9999-12-31T23:58:33.600Z"},
        {2958466.0, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(iso_utc(c.ole_date), c.text) << c.ole_date;
    }
}

}  // namespace
}  // namespace tarvo::util
