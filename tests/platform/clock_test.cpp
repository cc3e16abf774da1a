/*
 * Checks the conversion between calendar times and OLE dates, which count days from 30 December
 * 1899 with the time of day as a fraction, then the time zone bias and the running clocks.
 * Conversions are tested in both directions, and input outside the range must give an empty
 * result. The zone tests change TZ for the whole process, so they have to put it back.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace tarvo::platform {
namespace {

// Takes plain ints without checking them, so impossible dates such as 29 February 2023 can be
// built too.
SystemTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    SystemTime t;
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint16_t>(mo);
    t.day = static_cast<std::uint16_t>(d);
    t.hour = static_cast<std::uint16_t>(h);
    t.minute = static_cast<std::uint16_t>(mi);
    t.second = static_cast<std::uint16_t>(s);
    t.milliseconds = static_cast<std::uint16_t>(ms);
    return t;
}

TEST(OleDate, KnownDates) {
    // The weekday counts from Sunday as 0, so the 6 of 30 December 1899 is a Saturday.
    struct Case {
        SystemTime time;
        double date;
        int day_of_week;
    };
    // Before day 0 the fraction still runs forward from midnight: -1.25 is day -1, 29 December,
    // plus a quarter of a day, 06:00, not 18:00 on the 28th.
    const Case cases[] = {
        {at(1899, 12, 30), 0.0, 6},
        {at(1970, 1, 1), 25569.0, 4},
        {at(1899, 12, 30, 12), 0.5, 6},
        {at(1899, 12, 29, 6), -1.25, 5},
        {at(1899, 12, 29), -1.0, 5},
        {at(2000, 2, 29, 18), 36585.75, 2},
        {at(2024, 7, 1, 0, 0, 0, 1), 45474.0 + 1.0 / 86400000.0, 1},
    };
    for (const Case& c : cases) {
        const auto date = system_time_to_variant(c.time);
        ASSERT_TRUE(date) << c.date;
        EXPECT_DOUBLE_EQ(*date, c.date);
        const auto back = variant_to_system_time(c.date);
        ASSERT_TRUE(back) << c.date;
        SystemTime want = c.time;
        // The weekday is only an output: the forward conversion accepts times without it, and the
        // way back fills it in.
        want.day_of_week = static_cast<std::uint16_t>(c.day_of_week);
        EXPECT_EQ(*back, want) << c.date;
    }
}

TEST(OleDate, NegativeHalfDayIsTheSameMomentAsPositive) {
    // Both have day part 0 and time 0.5, noon on 30 December 1899, so the sign is lost.
    EXPECT_EQ(*variant_to_system_time(-0.5), *variant_to_system_time(0.5));
}

TEST(OleDate, RoundTripIsExactToTheMillisecond) {
    // Every millisecond of a day at both ends of the range would be slow;
    // a stride that visits every millisecond digit and many dates is enough.
    for (std::int64_t i = 0; i < 200000; ++i) {
        // 7919 shares no factor with the milliseconds in a day, so no time of day repeats within
        // the run. For i = 1 the time is 00:00:07.919 on 2 February 1901.
        const int ms = static_cast<int>(i * 7919 % 86400000);
        // Days stop at 28, which makes every combination with a month a real date.
        SystemTime t = at(1900 + static_cast<int>(i % 8000), 1 + static_cast<int>(i % 12),
                          1 + static_cast<int>(i % 28), ms / 3600000, ms / 60000 % 60,
                          ms / 1000 % 60, ms % 1000);
        const auto date = system_time_to_variant(t);
        ASSERT_TRUE(date);
        auto back = variant_to_system_time(*date);
        ASSERT_TRUE(back);
        // The input leaves the weekday unset, so it is cleared before comparing.
        back->day_of_week = 0;
        ASSERT_EQ(*back, t) << *date;
    }
}

TEST(OleDate, ValuesOutOfRangeGiveNothing) {
    EXPECT_FALSE(system_time_to_variant(at(2023, 2, 29)));
    EXPECT_FALSE(system_time_to_variant(at(2023, 13, 1)));
    // OLE dates begin with the year 100.
    EXPECT_FALSE(system_time_to_variant(at(99, 12, 31)));
    EXPECT_FALSE(system_time_to_variant(at(2023, 1, 1, 24)));
    EXPECT_FALSE(variant_to_system_time(NAN));
    EXPECT_FALSE(variant_to_system_time(3e6));
    EXPECT_FALSE(variant_to_system_time(-7e5));
    EXPECT_TRUE(variant_to_system_time(2958465.9999));  // 9999-12-31 23:59:51
}

// Restores TZ after each test, since later tests in the process would otherwise run in the last
// zone used.
class TimeZone : public ::testing::Test {
  protected:
    void use(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    // Read when the fixture is constructed, before a test can call use(). Empty means TZ was not
    // set, and TearDown then removes it rather than setting an empty value.
    std::optional<std::string> saved_ =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(TimeZone, BiasIsMinutesToAddToLocalTimeForUtc) {
    // POSIX zone strings count hours west of Greenwich, so MSK-3 is three hours ahead of UTC and
    // its bias is negative.
    use("MSK-3");
    TimeZoneBias b = time_zone_bias();
    EXPECT_EQ(b.bias, -180);
    EXPECT_EQ(b.daylight_bias, 0);
    EXPECT_FALSE(b.daylight_in_force);

    use("EST5");
    EXPECT_EQ(time_zone_bias().bias, 300);

    // Daylight time all year round from the zone's point of view is awkward
    // to arrange, so check the pair on a zone with a real switch.
    use("CET-1CEST,M3.5.0,M10.5.0/3");
    b = time_zone_bias();
    EXPECT_EQ(b.bias, -60);
    EXPECT_EQ(b.daylight_bias, -60);
    // Whether summer time is in force depends on the day the test runs, so the expected sum
    // follows the flag: -60 - 60 = -120 in summer.
    EXPECT_EQ(b.current_bias(), b.daylight_in_force ? -120 : -60);
}

TEST(Clock, TickCountAdvancesInMilliseconds) {
    const std::uint32_t start = tick_count();
    sleep_ms(20);
    // Unsigned subtraction gives the right difference even if the counter wraps between the two
    // readings.
    const std::uint32_t elapsed = tick_count() - start;
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(Clock, LocalAndSystemTimeDifferByTheBias) {
    ::setenv("TZ", "MSK-3", 1);
    ::tzset();
    const SystemTime utc = system_time();
    const SystemTime local = local_time();
    // The difference is in days; 1440 minutes a day turn it into minutes.
    const double diff_minutes =
        (*system_time_to_variant(local) - *system_time_to_variant(utc)) * 1440.0;
    // The clocks are read one after the other, so the minute of tolerance covers the time between
    // the readings.
    EXPECT_NEAR(diff_minutes, 180.0, 1.0);
    ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace tarvo::platform
