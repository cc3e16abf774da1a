// Compile time and output size per input megabyte, on the extracts shipped
// with the tests (set TARVO_BENCH_OSM to measure another file).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"

namespace {

std::string input_path() {
    // Only an unset variable selects the bundled extract; one that is set but empty is still used
    // as the path.
    const char* custom = std::getenv("TARVO_BENCH_OSM");
    return custom != nullptr
               ? custom
               : std::string(TARVO_SOURCE_DIR) + "/tests/data/osm/moscow-ostankino-2013.osm.pbf";
}

void BM_CompileMap(benchmark::State& state) {
    const std::string path = input_path();
    // Opening at the end makes tellg() return the file size, and the megabytes are decimal:
    // 5,000,000 bytes count as 5.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const double input_mb = static_cast<double>(in.tellg()) / 1e6;
    std::size_t output = 0;
    for (auto _ : state) {
        // Reading is inside the timed loop and starts from empty data each time, so the result
        // covers parsing as well as compiling.
        tarvo::trvc::SourceData data;
        std::string error;
        if (!tarvo::trvc::read_osm(path, data, error, nullptr)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto result = tarvo::trvc::compile_map(data, {}, nullptr);
        output = result.bytes.size();
        benchmark::DoNotOptimize(output);
    }
    state.counters["input_MB"] = input_mb;
    state.counters["output_bytes_per_input_MB"] = static_cast<double>(output) / input_mb;
    // The library multiplies this by the iteration count and divides by CPU time: 2 MB over 10
    // iterations in 4 s gives 5 MB/s.
    state.counters["input_MB_per_s"] =
        benchmark::Counter(input_mb, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompileMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
