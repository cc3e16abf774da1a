/*
 * Lets a thread sleep until one of the flags it watches is set. The waiting thread registers a
 * Waiter from its own stack with each flag, sleeps on that Waiter's condition variable and
 * deregisters before returning. Setting a flag stores the state first and then wakes the
 * registered waiters.
 */
#include "platform/event_flag.h"

#include <algorithm>
#include <chrono>

namespace tarvo::platform {

void EventFlag::set() {
    // Stored before the list is locked, so a waiter that registers too late to be notified still
    // sees the flag in its own check.
    state_.store(true, std::memory_order_release);
    std::lock_guard lock(waiters_mutex_);
    for (Waiter* w : waiters_) {
        // Taking the waiter's mutex orders this wake-up after its check of
        // the flags, so no wake-up is lost.
        std::lock_guard wake_lock(w->mutex);
        w->wake.notify_all();
    }
}

void EventFlag::reset() {
    state_.store(false, std::memory_order_release);
}

void EventFlag::add_waiter(Waiter* w) {
    std::lock_guard lock(waiters_mutex_);
    waiters_.push_back(w);
}

void EventFlag::remove_waiter(Waiter* w) {
    std::lock_guard lock(waiters_mutex_);
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
}

int EventFlag::wait_for(EventFlag* const* flags, int count, std::uint32_t timeout_ms) {
    const auto signalled = [&]() -> int {
        for (int i = 0; i < count; ++i) {
            if (flags[i]->is_set()) {
                return i;
            }
        }
        return -1;
    };
    if (const int i = signalled(); i >= 0 || timeout_ms == 0) {
        return i;
    }
    Waiter waiter;
    for (int i = 0; i < count; ++i) {
        flags[i]->add_waiter(&waiter);
    }
    int result = -1;
    {
        std::unique_lock lock(waiter.mutex);
        // The first check also catches a flag set before registration finished.
        const auto ready = [&] { return (result = signalled()) >= 0; };
        if (timeout_ms == k_infinite) {
            waiter.wake.wait(lock, ready);
        } else {
            waiter.wake.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
        }
    }
    // The waiter's mutex is released by now: set() locks the list first and the waiter second, so
    // taking them in reverse here could deadlock.
    for (int i = 0; i < count; ++i) {
        flags[i]->remove_waiter(&waiter);
    }
    return result;
}

bool EventFlag::wait(std::uint32_t timeout_ms) {
    EventFlag* const flags[] = {this};
    return wait_for(flags, 1, timeout_ms) == 0;
}

int EventFlag::wait_any(EventFlag& a, EventFlag& b, std::uint32_t timeout_ms) {
    EventFlag* const flags[] = {&a, &b};
    return wait_for(flags, 2, timeout_ms);
}

}  // namespace tarvo::platform
