// Throughput of the NMEA parser's feed over a long real log (a marine
// chartplotter at about 1.2 kB/s, every sentence type of the table), fed in
// the reader's 4096-byte blocks. Also counts heap allocations: the parser
// must not allocate per sentence.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "gps/gps_fix.h"
#include "gps/nmea_parser.h"
#include "gps/nmea_target.h"

#include "allocation_counter.h"

namespace {

struct CountingTarget final : tarvo::gps::NmeaTarget {
    void commitFix(const tarvo::gps::GpsFix& fix) override {
        ++commits;
        benchmark::DoNotOptimize(fix.latitude);
    }
    void setLivePosition(float, float, float) override {}
    void beginSatellites(int) override {}
    void addSatellite(const tarvo::gps::SatelliteInfo&) override {}
    void endSatellites() override {}
    std::uint64_t commits = 0;
};

std::uint32_t ticks = 0;
std::uint32_t bench_ticks() {
    return ticks;
}

// The log without its comment lines, repeated to about 4 MB.
const std::string& stream() {
    static const std::string data = [] {
        std::ifstream in(TARVO_TEST_DATA "/nmea/bundg_zeus_9.log", std::ios::binary);
        std::string line, once;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] != '#') {
                once += line + "\n";
            }
        }
        std::string repeated;
        while (!once.empty() && repeated.size() < (4u << 20)) {
            repeated += once;
        }
        return repeated;
    }();
    return data;
}

void BM_NmeaFeed(benchmark::State& state) {
    const std::string& data = stream();
    if (data.empty()) {
        state.SkipWithError("log not found");
        return;
    }
    std::uint64_t sentences = 0;
    for (const char c : data) {
        sentences += c == '$';
    }
    CountingTarget target;
    tarvo::gps::NmeaParser parser(target, &bench_ticks);
    parser.reset();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::uint64_t allocations_before = allocation_count();
    std::uint64_t failures = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < data.size(); at += 4096) {
            const std::size_t length = std::min<std::size_t>(4096, data.size() - at);
            ticks += 3;
            failures += parser.feed(bytes + at, length) == tarvo::gps::FeedResult::failure;
        }
    }
    const double allocated = static_cast<double>(allocation_count() - allocations_before);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["sentences"] = benchmark::Counter(
        static_cast<double>(sentences * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs_per_sentence"] =
        allocated / static_cast<double>(sentences * state.iterations());
    state.counters["failures"] = static_cast<double>(failures);
    state.counters["commits"] = static_cast<double>(target.commits);
}
BENCHMARK(BM_NmeaFeed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
