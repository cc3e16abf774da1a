/*
 * Checks how a fix time is chosen over the clock, moved to local time and written as text. Dates
 * are day counts whose fraction is the time of day. Ticks, clock and time zone are passed in as
 * fixed values, except in the last test, which swaps the installed locale formats.
 */
#include "nav/fix_time.h"

#include <gtest/gtest.h>

#include "nav/date_format.h"

namespace tarvo::nav {
namespace {

// 2024-03-15 12:30:00 UTC.
const platform::SystemTime k_clock{2024, 3, 5, 15, 12, 30, 0, 0};
// 12:30 is 12.5 / 24 = 0.520833 of a day. The fix date is noon, half an hour earlier, so the
// result shows which source was used.
constexpr double k_clock_date = 45366.520833333336;
constexpr double k_fix_date = 45366.5;

TEST(FixOrClockTime, FreshFixTimeElseTheClock) {
    struct Case {
        bool has_time;
        std::uint32_t start_tick;
        std::uint32_t now_tick;
        double expected;
    };
    // The age is an unsigned 32-bit difference in milliseconds. Across the wrap, 0x100 -
    // 0xFFFFF000 gives 0x1100, or 4352 ms, which is fresh; 4000 - 5000 gives a huge age.
    const Case cases[] = {
        {true, 1000, 1000, k_fix_date},
        {true, 1000, 10999, k_fix_date},
        {true, 1000, 11000, k_clock_date},  // 10 s old: no longer now
        {false, 1000, 1000, k_clock_date},
        {true, 0xFFFFF000u, 0x00000100u, k_fix_date},  // across the tick wrap
        {true, 5000, 4000, k_clock_date},              // a start "in the future" is old
    };
    for (const Case& c : cases) {
        const FixTime fix{c.has_time, k_fix_date, c.start_tick};
        EXPECT_NEAR(fixOrClockTime(fix, c.now_tick, k_clock), c.expected, 1e-9)
            << c.start_tick << " " << c.now_tick;
    }
}

TEST(UtcToLocal, SubtractsTheCurrentBias) {
    struct Case {
        platform::TimeZoneBias bias;
        double expected;
    };
    // The bias is in minutes and is subtracted, so -180 adds 3 / 24 = 0.125 day. The second number
    // counts only when the flag is set: -60 - 60 adds two hours.
    const Case cases[] = {
        {{-180, 0, false}, k_fix_date + 0.125},  // Moscow, three hours east
        {{-60, -60, true}, k_fix_date + 2.0 / 24},
        {{-60, -60, false}, k_fix_date + 1.0 / 24},
        {{300, 0, false}, k_fix_date - 5.0 / 24},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(utcToLocal(k_fix_date, c.bias), c.expected, 1e-6) << c.bias.bias;
    }
}

TEST(FormatLocalDateTime, LocalShortDateAndTimeOrDash) {
    const PlainLocaleFormats plain;
    const platform::TimeZoneBias moscow{-180, 0, false};
    EXPECT_EQ(format_local_date_time(k_fix_date, moscow, plain), u"15.03.2024 15:00");
    EXPECT_EQ(format_local_date_time(0.0, moscow, plain), u"-");
    EXPECT_EQ(format_local_date_time(1e12, moscow, plain), u"-");
}

TEST(FormatLocalDateTime, UsesTheInstalledLocaleFormats) {
    class Iso final : public LocaleFormats {
      public:
        std::u16string short_date(const platform::SystemTime&) const override { return u"D"; }
        std::u16string time_without_seconds(const platform::SystemTime&) const override {
            return u"T";
        }
    };
    // The fake ignores the time it is given, so the result does not depend on the machine's time
    // zone.
    set_locale_formats(std::make_unique<Iso>());
    EXPECT_EQ(format_local_date_time(k_fix_date), u"D T");
    // The installed formats outlive the test body, so they are removed here before other tests
    // run.
    set_locale_formats(nullptr);
    EXPECT_NE(format_local_date_time(k_fix_date), u"D T");
}

}  // namespace
}  // namespace tarvo::nav
