/*
 * Exercises EventFlag, a flag that stays set for all waiters until reset, with timed waits and
 * waits on two flags, then the lock and the atomic counter. wait_any answers with the index of the
 * set flag, or -1 on timeout.
 */
#include "platform/event_flag.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/clock.h"
#include "platform/sync.h"

namespace tarvo::platform {
namespace {

TEST(EventFlag, StaysSetUntilReset) {
    EventFlag flag;
    EXPECT_FALSE(flag.wait(0));
    flag.set();
    EXPECT_TRUE(flag.wait(0));
    EXPECT_TRUE(flag.wait(10));  // manual reset: still set
    flag.reset();
    EXPECT_FALSE(flag.wait(0));
}

TEST(EventFlag, WaitTimesOut) {
    EventFlag flag;
    const std::uint32_t start = tick_count();
    EXPECT_FALSE(flag.wait(30));
    // Unsigned subtraction stays right when the tick counter wraps; 29 allows for one tick of
    // rounding.
    EXPECT_GE(tick_count() - start, 29u);
}

TEST(EventFlag, WaitAnyNamesTheFlagThatWasSet) {
    EventFlag stop, found;
    EXPECT_EQ(EventFlag::wait_any(stop, found, 0), -1);
    std::thread setter([&] {
        sleep_ms(20);
        found.set();
    });
    EXPECT_EQ(EventFlag::wait_any(stop, found, EventFlag::k_infinite), 1);
    setter.join();
    stop.set();
    EXPECT_EQ(EventFlag::wait_any(stop, found, 0), 0);  // the first wins when both are set
}

TEST(EventFlag, OneSetWakesEveryWaiter) {
    EventFlag stop, other;
    InterlockedCounter woken;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            // The timeout keeps a lost wake-up from hanging the test.
            if (EventFlag::wait_any(other, stop, 10000) == 1) {
                woken.increment();
            }
        });
    }
    // Gives the threads time to block. A late one still passes, as the flag stays set.
    sleep_ms(20);
    const std::uint32_t start = tick_count();
    stop.set();
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(woken.value(), 8);
    // Well below the 10000 timeout, so the waits ended through the flag.
    EXPECT_LT(tick_count() - start, 5000u);
}

TEST(Sync, CriticalSectionIsReentrantAndCountersAreAtomic) {
    CriticalSection section;
    {
        CriticalSectionLock outer(section);
        // The same thread enters twice; a lock that is not reentrant would hang here.
        CriticalSectionLock inner(section);
    }
    InterlockedCounter counter;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 10000; ++k) {
                counter.increment();
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // 4 threads times 10000; a lost update would leave less.
    EXPECT_EQ(counter.value(), 40000);
    EXPECT_EQ(counter.decrement(), 39999);
}

}  // namespace
}  // namespace tarvo::platform
