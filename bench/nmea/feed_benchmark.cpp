// Throughput of the NMEA parser's feed over long real logs, fed in the
// reader's 4096-byte blocks: a marine chartplotter at about 1.2 kB/s (every
// sentence type of the table), and a receiver of four satellite systems read
// as by default (GP talker only) and with every talker (one sky of 43
// satellites and four GSA lists a second). Also counts heap allocations: the
// parser must not allocate per sentence.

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
    void beginSatellites(int) override { ++skies; }
    void addSatellite(const tarvo::gps::SatelliteInfo&) override {}
    void endSatellites() override {}
    std::uint64_t commits = 0;
    std::uint64_t skies = 0;
};

std::uint32_t ticks = 0;
std::uint32_t bench_ticks() {
    return ticks;
}

// A log without its comment lines, repeated to about 4 MB.
std::string stream_of(const char* name) {
    std::ifstream in(std::string(TARVO_TEST_DATA "/nmea/") + name, std::ios::binary);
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
}

void feed_log(benchmark::State& state, const std::string& data, bool all_talkers) {
    if (data.empty()) {
        state.SkipWithError("log not found");
        return;
    }
    std::uint64_t sentences = 0;
    for (const char c : data) {
        sentences += c == '$';
    }
    CountingTarget target;
    const std::atomic<bool> talkers{all_talkers};
    tarvo::gps::NmeaParser parser(target, &bench_ticks, &talkers);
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
    state.counters["skies"] = static_cast<double>(target.skies);
}

void BM_NmeaFeed(benchmark::State& state) {
    static const std::string data = stream_of("bundg_zeus_9.log");
    feed_log(state, data, false);
}
BENCHMARK(BM_NmeaFeed)->Unit(benchmark::kMillisecond);

void BM_NmeaFeedMultiSystem(benchmark::State& state, bool all_talkers) {
    static const std::string data = stream_of("ublox-neo-m9n-nmea.log");
    feed_log(state, data, all_talkers);
}
BENCHMARK_CAPTURE(BM_NmeaFeedMultiSystem, gp_only, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NmeaFeedMultiSystem, all_talkers, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
