#pragma once

// Work split over threads for jobs that are independent of each other: the
// caller's thread takes its share too, so one thread means no thread is
// started at all. Header-only, so that the map writer shares it and stays a
// library of the standard library alone.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace tarvo::util {

// One thread a core, at least one: how many threads a compile takes unless
// the user says otherwise.
inline unsigned core_count() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// Calls `each(i)` once for every index below `count`, on up to `threads`
// threads (0 counts as 1), the caller's among them; returns when all are
// done. The indices are handed out in rising order as threads get free, so
// the heaviest jobs go first when they come first.
template <class Each>
void run_parallel(std::size_t count, std::size_t threads, const Each& each) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            each(i);
        }
    };
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < std::min(threads, count); ++t) {
        helpers.emplace_back(work);
    }
    work();
}

}  // namespace tarvo::util
