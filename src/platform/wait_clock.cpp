/*
 * Supplies the everyday clock, one stateless object built on first use that passes ticks and waits
 * on to the system.
 */
#include "platform/wait_clock.h"

#include "platform/clock.h"

namespace tarvo::platform {

namespace {

class SystemWaitClock final : public WaitClock {
  public:
    TickFunction ticks() const override { return &tick_count; }
    int wait(EventFlag& a, EventFlag* b, std::uint32_t timeout_ms) override {
        if (b == nullptr) {
            // The boolean answer is turned into the interface's 0 or -1.
            return a.wait(timeout_ms) ? 0 : -1;
        }
        return EventFlag::wait_any(a, *b, timeout_ms);
    }
};

}  // namespace

WaitClock& system_wait_clock() {
    static SystemWaitClock clock;
    return clock;
}

}  // namespace tarvo::platform
