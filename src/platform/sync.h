#pragma once

// The small synchronisation pieces the program's threads share: a critical
// section (re-entrant on the thread that holds it, as the device's is) and
// interlocked counters.

#include <atomic>
#include <cstdint>
#include <mutex>

namespace tarvo::platform {

class CriticalSection {
  public:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

  private:
    std::recursive_mutex mutex_;
};

using CriticalSectionLock = std::lock_guard<CriticalSection>;

class InterlockedCounter {
  public:
    explicit InterlockedCounter(std::int32_t value = 0) : value_(value) {}
    // Both return the new value.
    std::int32_t increment() { return value_.fetch_add(1, std::memory_order_acq_rel) + 1; }
    std::int32_t decrement() { return value_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    std::int32_t add(std::int32_t n) { return value_.fetch_add(n, std::memory_order_acq_rel) + n; }
    std::int32_t value() const { return value_.load(std::memory_order_acquire); }
    void store(std::int32_t value) { value_.store(value, std::memory_order_release); }

  private:
    std::atomic<std::int32_t> value_;
};

}  // namespace tarvo::platform
