// What the guards cost where they run most: around every message of the
// main window and around every rendering of the map, both inside the
// program's guard; and the first guard of a thread, which prepares it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "platform/faults/fault_guard.h"

namespace {

using tarvo::faults::guard_program;
using tarvo::faults::guard_render;
using tarvo::faults::guard_window_message;

void ignore_report(std::u16string_view, std::uintptr_t) {}

// Runs the benchmark's loop inside the program guard, as the message loop does.
template <typename Loop>
void inside_program_guard(Loop&& loop) {
    guard_program(
        [&] {
            loop();
            return 0;
        },
        ignore_report);
}

void BM_WindowMessageGuard(benchmark::State& state) {
    inside_program_guard([&] {
        int handled = 0;
        for (auto _ : state) {
            guard_window_message([&] { benchmark::DoNotOptimize(++handled); }, ignore_report);
        }
    });
}
BENCHMARK(BM_WindowMessageGuard);

void BM_RenderGuardInsideWindowGuard(benchmark::State& state) {
    inside_program_guard([&] {
        guard_window_message(
            [&] {
                int rendered = 0;
                for (auto _ : state) {
                    benchmark::DoNotOptimize(
                        guard_render([&] { benchmark::DoNotOptimize(++rendered); }, ignore_report));
                }
            },
            ignore_report);
    });
}
BENCHMARK(BM_RenderGuardInsideWindowGuard);

// A reader thread's only guard: it finds the thread's stack and gives the
// thread its own signal stack.
void BM_OutermostGuard(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(guard_render([] {}, ignore_report));
    }
}
BENCHMARK(BM_OutermostGuard);

}  // namespace

BENCHMARK_MAIN();
