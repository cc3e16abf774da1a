#pragma once

// The time to show for "now" and its conversion to local time. Dates are
// OLE Automation dates (days since 1899-12-30 00:00), UTC inside the program.

#include <cstdint>

#include "platform/clock.h"

namespace tarvo::nav {

// What fixOrClockTime needs of a receiver fix: its time when it has one and
// the tick at which the fix was started. The caller fills it from its GpsFix.
struct FixTime {
    bool has_time = false;
    double time = 0;
    std::uint32_t start_tick = 0;
};

// A fix this much older than now no longer tells the time.
inline constexpr std::uint32_t k_fix_time_lifetime_ms = 10000;

// The fix's time while the fix is fresh, otherwise the system clock (UTC);
// 0 when even the clock cannot be converted.
double fixOrClockTime(const FixTime& fix);
// The same at a given tick count and clock, for callers that hold both.
double fixOrClockTime(const FixTime& fix, std::uint32_t now_tick,
                      const platform::SystemTime& now_utc);

// The date moved by the device's current time-zone bias.
double utcToLocal(double date);
double utcToLocal(double date, const platform::TimeZoneBias& bias);

}  // namespace tarvo::nav
