/*
 * Picks the time of a fresh fix or else the system clock, and shifts UTC dates to local time.
 */
#include "nav/fix_time.h"

namespace tarvo::nav {

double fixOrClockTime(const FixTime& fix) {
    return fixOrClockTime(fix, platform::tick_count(), platform::system_time());
}

double fixOrClockTime(const FixTime& fix, std::uint32_t now_tick,
                      const platform::SystemTime& now_utc) {
    // Unsigned difference: right across the wrap of the tick count.
    if (fix.has_time && now_tick - fix.start_tick < k_fix_time_lifetime_ms) {
        return fix.time;
    }
    // Also reached when the fix is exactly 10000 ms old, as the lifetime is an exclusive bound.
    return platform::system_time_to_variant(now_utc).value_or(0.0);
}

double utcToLocal(double date) {
    return utcToLocal(date, platform::time_zone_bias());
}

double utcToLocal(double date, const platform::TimeZoneBias& bias) {
    constexpr float k_days_per_minute = 1.0f / 1440.0f;
    // The bias is in minutes and is subtracted: -60 moves the date one hour later.
    return date - static_cast<float>(bias.current_bias()) * k_days_per_minute;
}

}  // namespace tarvo::nav
