/*
 * Feeds GPS fixes to the registered gauges through gauges_on_fix and reads back the texts a cell
 * would show. The gauges keep what they heard between calls and from one test to the next, so each
 * test sends the fixes it depends on before it reads. A fix carries numbers and a set of flags,
 * and the flags decide which numbers count. The last test does the sending from a second thread,
 * to show that a reader sees one fix or the next but no mixture.
 */
#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

#include "catalogue_fixture.h"
#include "gauges/catalogue/altitude_gauge.h"
#include "gauges/catalogue/time_gauge.h"
#include "platform/format.h"

namespace tarvo::gauges::test {
namespace {

using FixGaugesTest = CatalogueTest;

// A fix with a number in every field the table below reads and the low eighteen flag bits set.
// Tests copy it and change one thing. Several numbers have more decimals than their gauge shows,
// so rounding is tested too: 7.6 becomes 8 and 1.26 becomes 1.3.
gps::GpsFix full_fix() {
    gps::GpsFix fix;
    fix.time = 45000.5;  // 2023-03-15 12:00 UTC
    fix.longitude = 37.5f;
    fix.latitude = -55.25f;
    fix.horizontalError = 4.4f;
    fix.altitude = 151.5f;
    fix.verticalError = 7.6f;
    fix.geoidHeight = 14.2f;
    fix.hdop = 1.26f;
    fix.vdop = 2.04f;
    fix.course = 92.3f;
    fix.magneticVariation = -10.55f;
    fix.speed = 12.5f;
    fix.verticalSpeed = 1.5f;
    fix.satellitesUsed = 7;
    fix.fixType = gps::fix_3d;
    fix.dgpsAge = 3.26f;
    fix.dgpsStation = 7;
    fix.flags = 0x3ffffu;
    return fix;
}

// One gauge with the flag that makes its field valid and the texts expected for full_fix. The flag
// is used only by the missing-field test.
struct FieldCase {
    std::u16string_view key;
    std::uint32_t flag;
    std::u16string_view value;
    std::u16string_view unit;
};

// The default units: metric, metres, degrees, degrees and minutes.
const FieldCase k_field_cases[] = {
    {u"speed", gps::Speed, u"12.5", u"км/ч"},
    {u"x", gps::Position, u"E37°30.000'", u""},
    {u"y", gps::Position, u"S55°15.000'", u""},
    {u"azimuth", gps::Course, u"92.3°", u""},
    {u"vspeed", gps::VerticalSpeed, u"1.5", u"м/с"},
    {u"geoid", gps::GeoidHeight, u"14.2", u"м"},
    {u"elev", gps::Altitude, u"151.5", u"м"},
    {u"elevprec", gps::VerticalError, u"8", u"м"},
    {u"vdop", gps::Vdop, u"2.0", u""},
    {u"magvar", gps::MagneticVariation, u"-10.6°", u""},
    {u"satellites", gps::SatellitesUsed, u"7", u""},
    {u"xyprec", gps::HorizontalError, u"4", u"м"},
    {u"hdop", gps::Hdop, u"1.3", u""},
    {u"gpsfix", gps::FixType, u"3D", u""},
    {u"dgpsstationid", gps::DgpsStation, u"0007", u""},
    {u"dgpsupdateage", gps::DgpsAge, u"3.3", u"с"},
    {u"time", gps::Time, u"", u""},  // checked on its own below
};

TEST_F(FixGaugesTest, EachFieldIsWrittenInTheUsersUnits) {
    gauges_on_fix(full_fix());
    for (const FieldCase& c : k_field_cases) {
        if (c.key == u"time") {
            continue;
        }
        const auto [value, unit] = text_of(c.key);
        EXPECT_EQ(value, c.value) << utf8(c.key) << ": " << utf8(value);
        EXPECT_EQ(unit, c.unit) << utf8(c.key) << ": " << utf8(unit);
    }
}

// Only the flag is cleared; the number stays in the fix. A gauge that looked at the number, or
// kept the text of the full fix sent just before, would fail.
TEST_F(FixGaugesTest, AFieldMissingFromTheLatestFixShowsNothingWhateverCameBefore) {
    for (const FieldCase& c : k_field_cases) {
        gauges_on_fix(full_fix());
        gps::GpsFix fix = full_fix();
        fix.flags &= ~c.flag;
        gauges_on_fix(fix);
        const auto [value, unit] = text_of(c.key);
        EXPECT_EQ(value, u"") << utf8(c.key);
        EXPECT_EQ(unit, u"") << utf8(c.key);
    }
}

TEST_F(FixGaugesTest, LosingTheReceiverKeepsTheLastValues) {
    gauges_on_fix(full_fix());
    gauges_on_position_lost();
    EXPECT_EQ(text_of(u"speed").first, u"12.5");
}

TEST_F(FixGaugesTest, SatellitesNotCountedShowNothingAndStationsHaveFourDigits) {
    struct Case {
        std::int32_t satellites;
        std::uint16_t station;
        std::u16string_view satellites_text;
        std::u16string_view station_text;
    };
    // A count of -1 is blank even though its flag is set, while 0 is a real count and is shown.
    // Four digits are a minimum for the station: 7 is padded to 0007, but 65535 keeps all five.
    const Case cases[] = {
        {-1, 0, u"", u"0000"},
        {0, 65535, u"0", u"65535"},
        {12, 1023, u"12", u"1023"},
    };
    for (const Case& c : cases) {
        gps::GpsFix fix = full_fix();
        fix.satellitesUsed = c.satellites;
        fix.dgpsStation = c.station;
        gauges_on_fix(fix);
        EXPECT_EQ(text_of(u"satellites").first, c.satellites_text) << c.satellites;
        EXPECT_EQ(text_of(u"dgpsstationid").first, c.station_text) << c.station;
    }
}

TEST_F(FixGaugesTest, UnknownFixTypeCodeShowsUnknown) {
    gps::GpsFix fix = full_fix();
    fix.fixType = 42;
    gauges_on_fix(fix);
    EXPECT_EQ(text_of(u"gpsfix").first, u"Unknown");
}

TEST(GpsTimeText, LocalTimeFollowsTheBiasAndDaylightTime) {
    struct Case {
        platform::TimeZoneBias bias;
        std::u16string_view text;
    };
    // The biases are minutes to subtract from UTC. With -180 and -60 in force that is 240 minutes
    // ahead, so 12:05:07 becomes 16:05:07; with -780 it is 25:05:07, which wraps to 01:05:07. The
    // seconds are a binary fraction of a day, so a conversion that merely cut them off could come
    // out one second short.
    const double utc = 45000.5 + (5 * 60 + 7) / 86400.0;  // 12:05:07 UTC
    const Case cases[] = {
        {{0, 0, false}, u"12:05:07"},
        {{-180, -60, true}, u"16:05:07"},   // daylight time in force: UTC + 4
        {{-180, -60, false}, u"15:05:07"},  // the daylight bias only counts when in force
        {{300, -60, false}, u"07:05:07"},   // west of Greenwich
        {{-780, 0, false}, u"01:05:07"},    // past midnight into the next day
    };
    for (const Case& c : cases) {
        EXPECT_EQ(local_time_of_day(utc, c.bias), c.text) << utf8(c.text);
    }
}

TEST_F(FixGaugesTest, TimeGaugeUsesTheInstalledTimeFormat) {
    set_time_of_day_format([](const platform::SystemTime& t) {
        return platform::format(u"%d h %d", t.hour, t.minute);
    });
    gauges_on_fix(full_fix());
    const std::u16string shown = text_of(u"time").first;
    // Taken out before the checks, because the installed format would otherwise stay in force for
    // later tests. The capacity check below therefore runs on the default format.
    set_time_of_day_format(nullptr);
    // The hour depends on the time zone of the machine, so only the separator and the first digit
    // of the minute are looked for.
    EXPECT_NE(shown.find(u" h 0"), std::u16string::npos) << utf8(shown);
    EXPECT_EQ(text_of(u"time", 4).first, u"");  // a time that does not fit is not cut
}

TEST_F(FixGaugesTest, FixesFromAReaderThreadReachTheWindowThreadWhole) {
    // Each fix climbs 10.8 m in one second (a rate of exactly 1): a reading
    // torn between two fixes would pair one fix's altitude with another's
    // time and show some other rate.
    const auto& altitude = dynamic_cast<const AltitudeGauge&>(gauge(u"elev"));
    gauges_on_fix(gps::GpsFix{});  // no trend from what earlier tests left behind
    std::atomic<bool> done{false};
    std::thread reader([&done] {
        // When i % 1000 wraps from 999 to 0, altitude and time both drop by 999 steps, so their
        // ratio still gives a rate of 1. The last round, i = 20000, has speed 20000 % 100 = 0,
        // which is the 0.0 expected at the end.
        for (int i = 0; i <= 20000; ++i) {
            gps::GpsFix fix;
            fix.flags = gps::Speed | gps::Altitude | gps::Time;
            fix.speed = static_cast<float>(i % 100);
            fix.altitude = 10.8f * static_cast<float>(i % 1000);
            fix.time = 45000.0 + (i % 1000) / 86400.0;
            gauges_on_fix(fix);
        }
        done = true;
    });
    // Torn readings are counted and checked after the join. Leaving the test early through an
    // ASSERT would destroy a thread that is still joinable, which ends the program.
    int torn = 0;
    while (!done) {
        const std::optional<float> rate = altitude.trend_rate();
        // No rate at all is allowed, as after the first fix. The tolerance of 0.01 leaves room for
        // float rounding at altitudes near 10 km.
        if (rate && std::fabs(*rate - 1.0f) > 0.01f) {
            ++torn;
        }
        (void)text_of(u"speed");
    }
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(text_of(u"speed").first, u"0.0");
}

}  // namespace
}  // namespace tarvo::gauges::test
