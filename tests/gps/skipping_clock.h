#pragma once

// A clock for the reader threads that runs with real time and that a test
// moves forward: a wait of seconds ends as soon as the test skips past its
// end, so the 5 s of silence or the 2 s pause after a loss cost nothing, and
// the test still sees them happen in their order.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/clock.h"
#include "platform/wait_clock.h"

namespace tarvo::gps::test {

class SkippingClock final : public platform::WaitClock {
  public:
    static std::uint32_t now_ticks() { return platform::tick_count() + offset_.load(); }

    platform::TickFunction ticks() const override { return &now_ticks; }

    int wait(platform::EventFlag& a, platform::EventFlag* b, std::uint32_t timeout_ms) override {
        const std::uint32_t start = now_ticks();
        for (;;) {
            const std::uint32_t spent = now_ticks() - start;
            const std::uint32_t slice =
                spent >= timeout_ms ? 0 : std::min<std::uint32_t>(timeout_ms - spent, k_slice_ms);
            const int r = b != nullptr ? platform::EventFlag::wait_any(a, *b, slice)
                                       : (a.wait(slice) ? 0 : -1);
            if (r >= 0 || slice == 0) {
                return r;
            }
        }
    }

    void skip(std::uint32_t ms) { offset_ += ms; }

    // Moves the clock on in steps, a little real time between them, until
    // `done` holds; false when it did not within `steps`.
    bool skip_until(const std::function<bool()>& done, std::uint32_t step_ms = 250,
                    int steps = 40) {
        for (int i = 0; i < steps; ++i) {
            if (done()) {
                return true;
            }
            skip(step_ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        return done();
    }

  private:
    static constexpr std::uint32_t k_slice_ms = 5;
    static inline std::atomic<std::uint32_t> offset_{0};
};

}  // namespace tarvo::gps::test
