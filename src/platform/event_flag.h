#pragma once

// A manual-reset event: once set it stays set, waking every waiter, until it
// is reset. Threads wait on one flag or on any of two, with a time-out.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tarvo::platform {

class EventFlag {
  public:
    EventFlag() = default;
    EventFlag(const EventFlag&) = delete;
    EventFlag& operator=(const EventFlag&) = delete;

    void set();
    void reset();
    bool is_set() const { return state_.load(std::memory_order_acquire); }

    // True when the flag was set within `timeout_ms` milliseconds.
    bool wait(std::uint32_t timeout_ms);

    // 0 when `a` is set, 1 when `b` is set (checked in that order), -1 when
    // neither was set within `timeout_ms` milliseconds.
    static int wait_any(EventFlag& a, EventFlag& b, std::uint32_t timeout_ms);

    static constexpr std::uint32_t k_infinite = 0xFFFFFFFFu;

  private:
    struct Waiter {
        std::mutex mutex;
        std::condition_variable wake;
    };
    static int wait_for(EventFlag* const* flags, int count, std::uint32_t timeout_ms);
    void add_waiter(Waiter* w);
    void remove_waiter(Waiter* w);

    std::atomic<bool> state_{false};
    std::mutex waiters_mutex_;
    std::vector<Waiter*> waiters_;
};

}  // namespace tarvo::platform
