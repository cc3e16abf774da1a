/*
 * Checks that run_parallel runs each index once, keeps to the thread limit and has finished all
 * jobs when it returns. The tests read their results straight after the call, without any waiting
 * of their own.
 */
#include "util/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace tarvo::util {
namespace {

TEST(RunParallel, RunsEveryIndexExactlyOnce) {
    for (const std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
        for (const std::size_t threads : {0u, 1u, 2u, 4u, 16u}) {
            // The counters start at zero and are atomic, so an index run twice at the same moment
            // would still show as 2.
            const auto runs = std::make_unique<std::atomic<int>[]>(count);
            run_parallel(count, threads, [&](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(runs[i], 1) << "index " << i << " of " << count << " on " << threads;
            }
        }
    }
}

TEST(RunParallel, OneThreadIsTheCallersInOrder) {
    // Zero threads means the same as one: the caller does the work, which is why the job may push
    // to a plain vector.
    for (const std::size_t threads : {0u, 1u}) {
        std::vector<std::size_t> order;
        const std::thread::id caller = std::this_thread::get_id();
        run_parallel(5, threads, [&](std::size_t i) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            order.push_back(i);
        });
        EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4})) << threads;
    }
}

TEST(RunParallel, NoMoreThreadsThanAskedOrThanJobs) {
    for (const auto& [count, threads] :
         std::vector<std::pair<std::size_t, std::size_t>>{{3, 8}, {64, 3}}) {
        std::mutex lock;
        std::set<std::thread::id> seen;
        run_parallel(count, threads, [&](std::size_t) {
            const std::lock_guard guard(lock);
            seen.insert(std::this_thread::get_id());
        });
        // Three jobs on 8 threads and 64 jobs on 3 both allow at most three. The lower bound is
        // only one, since a single quick thread may take every job.
        EXPECT_LE(seen.size(), std::min(count, threads));
        EXPECT_GE(seen.size(), 1u);
    }
}

}  // namespace
}  // namespace tarvo::util
