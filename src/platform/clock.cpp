/*
 * Reads the system clocks and converts between calendar fields and day counts. Calendar
 * conversions go through a count of days since 1970-01-01: days_from_civil and civil_from_days are
 * inverses around it, and k_ole_epoch shifts it to the OLE day number. Clock readings take a
 * separate path, from the C library's broken-down time through from_tm. No function here keeps
 * state between calls.
 */
#include "platform/clock.h"

#include <time.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace tarvo::platform {

namespace {

constexpr std::int64_t k_ms_per_day = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps it out of the month arithmetic.
    y -= m <= 2;
    // Rounds down for negative years too: year -1 falls in era -1 as year 399 of it, so the
    // unsigned values below never start from a negative number.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 =
    // 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 the sum is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: 146096 - 100 + 4 - 1 = 145999 gives year 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March, 0 to 11. Day 306 gives 10, which becomes January, and the year goes up by
    // one again below.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool is_leap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked.
unsigned days_in_month(std::int64_t y, unsigned m) {
    static constexpr unsigned k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : k_days[m - 1];
}

// This is -25569: subtracted from a 1970 day count it gives the OLE day, added to an OLE day it
// goes back.
const std::int64_t k_ole_epoch = days_from_civil(1899, 12, 30);

std::uint16_t weekday(std::int64_t days_since_1970) {
    // 1970-01-01 was a Thursday, hence the 4. The extra 7 lifts the negative remainder of earlier
    // days: day -1 gives (-1 + 7 + 4) % 7 = 3, Wednesday.
    return static_cast<std::uint16_t>(((days_since_1970 % 7) + 7 + 4) % 7);
}

SystemTime from_tm(const struct tm& t, long nanoseconds) {
    SystemTime st;
    st.year = static_cast<std::uint16_t>(t.tm_year + 1900);
    st.month = static_cast<std::uint16_t>(t.tm_mon + 1);
    st.day_of_week = static_cast<std::uint16_t>(t.tm_wday);
    st.day = static_cast<std::uint16_t>(t.tm_mday);
    st.hour = static_cast<std::uint16_t>(t.tm_hour);
    st.minute = static_cast<std::uint16_t>(t.tm_min);
    // A leap second may arrive as 60, which system_time_to_variant would refuse.
    st.second = static_cast<std::uint16_t>(std::min(t.tm_sec, 59));
    st.milliseconds = static_cast<std::uint16_t>(nanoseconds / 1'000'000);
    return st;
}

}  // namespace

std::uint32_t tick_count() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, which makes the count wrap. The steady clock is unaffected
    // when the wall clock is set.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void sleep_ms(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

SystemTime system_time() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    struct tm t {};
    ::gmtime_r(&ts.tv_sec, &t);
    return from_tm(t, ts.tv_nsec);
}

SystemTime local_time() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    struct tm t {};
    ::localtime_r(&ts.tv_sec, &t);
    return from_tm(t, ts.tv_nsec);
}

TimeZoneBias time_zone_bias() {
    const time_t now = ::time(nullptr);
    struct tm current {};
    ::localtime_r(&now, &current);

    // The standard and the daylight offsets of this year, from midwinter and
    // midsummer (one of them is daylight time wherever the zone has it).
    long standard_offset = current.tm_isdst > 0 ? 0 : current.tm_gmtoff;
    long daylight_offset = current.tm_isdst > 0 ? current.tm_gmtoff : 0;
    bool has_standard = current.tm_isdst <= 0;
    bool has_daylight = current.tm_isdst > 0;
    for (int month : {0, 6}) {
        struct tm probe {};
        probe.tm_year = current.tm_year;
        probe.tm_mon = month;
        probe.tm_mday = 15;
        probe.tm_hour = 12;
        // Leaves it to mktime to find out whether daylight time applies on that date.
        probe.tm_isdst = -1;
        const time_t t = ::mktime(&probe);
        struct tm seen {};
        ::localtime_r(&t, &seen);
        // The current time has already filled one side; a probe fills only the side still unknown.
        if (seen.tm_isdst > 0 && !has_daylight) {
            daylight_offset = seen.tm_gmtoff;
            has_daylight = true;
        } else if (seen.tm_isdst <= 0 && !has_standard) {
            standard_offset = seen.tm_gmtoff;
            has_standard = true;
        }
    }
    TimeZoneBias bias;
    // Offsets are seconds east of UTC, so the sign turns. With 3600 standard and 7200 daylight,
    // both biases come out as -60, and -120 applies in summer.
    bias.bias = static_cast<std::int32_t>(-standard_offset / 60);
    bias.daylight_bias =
        has_daylight ? static_cast<std::int32_t>(-(daylight_offset - standard_offset) / 60) : 0;
    bias.daylight_in_force = current.tm_isdst > 0;
    return bias;
}

std::optional<double> system_time_to_variant(const SystemTime& t) {
    // The month is tested before days_in_month uses it as an index, so the order of these
    // conditions matters.
    if (t.year < 100 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > days_in_month(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59 ||
        t.milliseconds > 999) {
        return std::nullopt;
    }
    const std::int64_t days = days_from_civil(t.year, t.month, t.day) - k_ole_epoch;
    const std::int64_t ms = ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.milliseconds;
    const double fraction = static_cast<double>(ms) / static_cast<double>(k_ms_per_day);
    // Before the epoch the fraction moves away from zero: 1899-12-28 18:00 is day -2 and 0.75,
    // giving -2.75.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<SystemTime> variant_to_system_time(double date) {
    // 0100-01-01 00:00 to 9999-12-31 23:59:59.999.
    if (!std::isfinite(date) || date <= -657435.0 || date >= 2958466.0) {
        return std::nullopt;
    }
    const double whole = std::trunc(date);
    std::int64_t days = static_cast<std::int64_t>(whole);
    std::int64_t ms = std::llround(std::fabs(date - whole) * static_cast<double>(k_ms_per_day));
    // Rounding can fill up the day: 0.9999999999 gives 86400000 ms, which becomes midnight of day
    // 1. Adding a day is right for negative dates too, as time still runs forward.
    if (ms >= k_ms_per_day) {
        ms -= k_ms_per_day;
        ++days;
    }
    const std::int64_t since_1970 = days + k_ole_epoch;
    const Civil c = civil_from_days(since_1970);
    // The carry above can push the last moment of 9999 into the year 10000, which the range test
    // on the input cannot catch.
    if (c.year < 100 || c.year > 9999) {
        return std::nullopt;
    }
    SystemTime t;
    t.year = static_cast<std::uint16_t>(c.year);
    t.month = static_cast<std::uint16_t>(c.month);
    t.day = static_cast<std::uint16_t>(c.day);
    t.day_of_week = weekday(since_1970);
    // 45296789 ms splits into 12:34:56.789.
    t.hour = static_cast<std::uint16_t>(ms / 3'600'000);
    t.minute = static_cast<std::uint16_t>(ms / 60'000 % 60);
    t.second = static_cast<std::uint16_t>(ms / 1000 % 60);
    t.milliseconds = static_cast<std::uint16_t>(ms % 1000);
    return t;
}

}  // namespace tarvo::platform
