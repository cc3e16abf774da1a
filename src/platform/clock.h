#pragma once

// Time as the program uses it: a wrapping millisecond tick count, calendar
// times (UTC and local), the time-zone bias, and OLE Automation dates (days
// since 1899-12-30 00:00, as a double).

#include <cstdint>
#include <optional>

namespace tarvo::platform {

// Milliseconds since an arbitrary start, wrapping after about 49.7 days.
// Differences taken in unsigned arithmetic stay right across the wrap.
std::uint32_t tick_count();

void sleep_ms(std::uint32_t ms);

struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;        // 1 to 12
    std::uint16_t day_of_week = 0;  // 0 Sunday to 6 Saturday
    std::uint16_t day = 0;          // 1 to 31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;

    friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

SystemTime system_time();  // UTC
SystemTime local_time();

// Minutes to add to local time to get UTC, as the device reports them: a zone
// east of Greenwich has a negative bias; `daylight_bias` is added on top while
// daylight time is in force (typically -60).
struct TimeZoneBias {
    std::int32_t bias = 0;
    std::int32_t daylight_bias = 0;
    bool daylight_in_force = false;

    std::int32_t current_bias() const { return bias + (daylight_in_force ? daylight_bias : 0); }
};

TimeZoneBias time_zone_bias();

// OLE Automation dates. Before 1899-12-30 the whole part counts days back
// while the fraction still counts the time of day forward (-1.25 is
// 1899-12-29 06:00). Conversions are exact to the millisecond; dates outside
// the years 100 to 9999 and calendar fields out of range give nothing.
std::optional<double> system_time_to_variant(const SystemTime& time);
std::optional<SystemTime> variant_to_system_time(double date);

}  // namespace tarvo::platform
