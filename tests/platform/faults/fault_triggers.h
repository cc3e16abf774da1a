#pragma once

// Real processor faults for the guard tests. The values come through
// volatile variables so the compiler cannot see the fault coming and replace
// it with a trap of its own; the sanitizers are kept out so that the
// processor, not a run-time check, reports it.

#include <cstdint>

namespace tarvo::test {

inline int* volatile g_null_pointer = nullptr;
inline volatile int g_zero = 0;
inline volatile int g_sink = 0;

#define TARVO_RAW_FAULT __attribute__((noinline, no_sanitize("address", "undefined")))

TARVO_RAW_FAULT inline int read_through_null() {
    return *g_null_pointer;
}

TARVO_RAW_FAULT inline void write_through_null() {
    *g_null_pointer = 1;
}

TARVO_RAW_FAULT inline int divide_by_zero() {
    g_sink = 100 / g_zero;
    return g_sink;
}

TARVO_RAW_FAULT inline void execute_illegal_instruction() {
    __builtin_trap();
}

TARVO_RAW_FAULT inline int overflow_the_stack(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (g_zero == 1) {
        return 0;
    }
    return overflow_the_stack(depth + 1) + frame[0];
}

}  // namespace tarvo::test
