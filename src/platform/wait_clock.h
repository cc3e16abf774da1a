#pragma once

// The time that waiting threads go by: the system's tick count and event
// waits, or, in tests, a clock that can be moved forward so that a wait of
// seconds ends at once without losing what it checks.

#include <cstdint>

#include "platform/event_flag.h"

namespace tarvo::platform {

// A tick count as a plain function, for those that keep only a pointer to
// their clock (the NMEA parser).
using TickFunction = std::uint32_t (*)();

class WaitClock {
  public:
    virtual ~WaitClock() = default;

    virtual TickFunction ticks() const = 0;
    std::uint32_t now() const { return ticks()(); }

    // 0 when `a` is set, 1 when `b` (may be null) is set, -1 when neither
    // was set within `timeout_ms` milliseconds of this clock.
    virtual int wait(EventFlag& a, EventFlag* b, std::uint32_t timeout_ms) = 0;
};

// The system's tick count and plain event waits.
WaitClock& system_wait_clock();

}  // namespace tarvo::platform
