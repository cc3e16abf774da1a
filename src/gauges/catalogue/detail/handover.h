#pragma once

// A value written on a receiver thread and read on the window thread: the
// lock is held only while the value is copied, so drawing never waits for
// more than a copy.

#include <mutex>

namespace tarvo::gauges::detail {

template <typename T>
class Handover {
  public:
    void store(const T& value) {
        const std::lock_guard lock(mutex_);
        value_ = value;
    }

    T load() const {
        const std::lock_guard lock(mutex_);
        return value_;
    }

    // Reads and writes under one lock, for a value that follows its own past.
    template <typename Update>
    void update(Update update) {
        const std::lock_guard lock(mutex_);
        update(value_);
    }

  private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace tarvo::gauges::detail
