// Start-up reads the built-in resources once; every text shown afterwards is
// a lookup by id. Both must stay far below what a user could notice.

#include <benchmark/benchmark.h>

#include "platform/resources/builtin.h"
#include "platform/resources/container_reader.h"
#include "platform/resources/strings.h"

namespace {

using namespace tarvo::platform;

void BM_ReadBuiltinContainer(benchmark::State& state) {
    for (auto _ : state) {
        auto set = resources::read_container(resources::k_builtin_container,
                                             resources::k_builtin_container_size);
        benchmark::DoNotOptimize(set);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(resources::k_builtin_container_size));
}
BENCHMARK(BM_ReadBuiltinContainer);

void BM_LoadString(benchmark::State& state) {
    const std::uint32_t ids[] = {2000, 2115, 2144, 2201, 2332, 3180, 3303, 40030};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(load_string(ids[i++ % std::size(ids)]));
    }
}
BENCHMARK(BM_LoadString);

void BM_LoadMissingString(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(load_string(12345));
    }
}
BENCHMARK(BM_LoadMissingString);

}  // namespace

BENCHMARK_MAIN();
