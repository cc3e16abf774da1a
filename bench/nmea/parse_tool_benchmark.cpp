// Throughput of `tarvo-nmea parse`: the program's parser over a recorded log
// fed a line at a time against the 4800 bit/s clock, and every fix and sky
// written as a JSON line — the same logs as the feed benchmark, repeated to
// about 4 MB, the output counted and dropped, read from a file as the tool
// reads a log. Bytes are those of the log.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "nmea/parse_command.h"

namespace {

std::string repeated_log(const char* name) {
    std::ifstream in(std::string(TARVO_TEST_DATA "/nmea/") + name, std::ios::binary);
    const std::string once{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string repeated;
    while (!once.empty() && repeated.size() < (4u << 20)) {
        repeated += once;
        if (repeated.back() != '\n') {
            repeated += '\n';
        }
    }
    return repeated;
}

// A stream that counts what the tool writes and throws it away.
class Sink {
  public:
    Sink()
        : file_(::fopencookie(&written_, "w", {nullptr, &count, nullptr, nullptr}), std::fclose) {}
    std::FILE* file() const { return file_.get(); }
    std::uint64_t written() {
        std::fflush(file_.get());
        return written_;
    }

  private:
    static ssize_t count(void* cookie, const char*, std::size_t size) {
        *static_cast<std::uint64_t*>(cookie) += size;
        return static_cast<ssize_t>(size);
    }
    std::uint64_t written_ = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

// The tool as it runs on a log file: written to a temporary file once, then
// read a block at a time from it.
void parse_log(benchmark::State& state, const std::string& log, bool all_talkers) {
    if (log.empty()) {
        state.SkipWithError("log not found");
        return;
    }
    const std::string path = std::filesystem::temp_directory_path() / "tarvo-parse-bench.log";
    {
        std::ofstream out(path, std::ios::binary);
        out << log;
    }
    Sink sink;
    tarvo::nmea_tool::ParseOptions options;
    options.all_talkers = all_talkers;
    for (auto _ : state) {
        tarvo::nmea_tool::parse_log_file(path, options, sink.file());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
    state.counters["json_bytes_per_second"] =
        benchmark::Counter(static_cast<double>(sink.written()), benchmark::Counter::kIsRate,
                           benchmark::Counter::kIs1024);
}

void BM_ParseToolFile(benchmark::State& state) {
    static const std::string log = repeated_log("bundg_zeus_9.log");
    parse_log(state, log, false);
}
BENCHMARK(BM_ParseToolFile)->Unit(benchmark::kMillisecond);

void BM_ParseToolMultiSystem(benchmark::State& state, bool all_talkers) {
    static const std::string log = repeated_log("ublox-neo-m9n-nmea.log");
    parse_log(state, log, all_talkers);
}
BENCHMARK_CAPTURE(BM_ParseToolMultiSystem, gp_only, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseToolMultiSystem, all_talkers, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
