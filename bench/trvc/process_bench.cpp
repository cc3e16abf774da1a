// trvc as a user runs it, as a child process: its time and peak memory
// against decoding the same input with osmium-tool ("osmium cat -f pbf",
// the time the same libosmium reader takes to read and write it again), and
// the atlas's speed-up with the cores it is given.
//
// The input is the Andorra extract of the tests, or TARVO_BENCH_OSM: for
// country-size inputs, make_copies.py in this folder writes N shifted
// copies of an extract (keep them out of the repository):
//   bench/trvc/make_copies.py tests/data/osm/andorra-2020.osm.pbf 200 /tmp/a200.osm.pbf
//   TARVO_BENCH_OSM=/tmp/a200.osm.pbf build/bin/trvc_process_bench
// Counters: seconds of the child, peak_MB its peak resident memory,
// MB_per_M_nodes that peak per million input nodes, times_osmium the ratio
// of its time to osmium's (when osmium is installed).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/silent_child.h"

namespace {

namespace fs = std::filesystem;

std::string input_path() {
    const char* custom = std::getenv("TARVO_BENCH_OSM");
    return custom != nullptr
               ? custom
               : std::string(TARVO_SOURCE_DIR) + "/tests/data/osm/andorra-2020.osm.pbf";
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peak_mb = 0;
};

// Runs a program to its end; its own resource use only.
Run run(const std::vector<std::string>& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = tarvo::bench::spawn_silently(command);
    Run r;
    int status = 0;
    rusage usage{};
    if (pid >= 0 && wait4(pid, &status, 0, &usage) == pid) {
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        r.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

double million_nodes(const std::string& path) {
    static std::string counted;
    static double millions = 0;
    if (counted != path) {
        struct Count : osmium::handler::Handler {
            std::uint64_t nodes = 0;
            void node(const osmium::Node&) { ++nodes; }
        } count;
        osmium::io::Reader reader{path, osmium::osm_entity_bits::node};
        osmium::apply(reader, count);
        reader.close();
        millions = static_cast<double>(count.nodes) / 1e6;
        counted = path;
    }
    return millions;
}

double osmium_seconds(const std::string& path) {
    static std::string measured;
    static double seconds = 0;
    if (measured != path) {
        const Run r = run({"osmium", "cat", "-f", "pbf", "-O", "-o", "/dev/null", path});
        seconds = r.ok ? r.seconds : 0;
        measured = path;
    }
    return seconds;
}

fs::path scratch() {
    const fs::path folder = fs::temp_directory_path() / ("trvc_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder;
}

void report(benchmark::State& state, const Run& last, const std::string& path) {
    if (!last.ok) {
        state.SkipWithError("trvc failed");
        return;
    }
    state.counters["seconds"] = last.seconds;
    state.counters["peak_MB"] = last.peak_mb;
    state.counters["MB_per_M_nodes"] = last.peak_mb / million_nodes(path);
    if (const double osmium = osmium_seconds(path); osmium > 0) {
        state.counters["times_osmium"] = last.seconds / osmium;
    }
}

void BM_OsmiumCat(benchmark::State& state) {
    const std::string path = input_path();
    Run last;
    for (auto _ : state) {
        last = run({"osmium", "cat", "-f", "pbf", "-O", "-o", "/dev/null", path});
        state.SetIterationTime(last.seconds);
    }
    if (!last.ok) {
        state.SkipWithError("osmium-tool is not installed (scripts/setup-deps)");
        return;
    }
    state.counters["peak_MB"] = last.peak_mb;
    state.counters["MB_per_M_nodes"] = last.peak_mb / million_nodes(path);
}
BENCHMARK(BM_OsmiumCat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrvcMap(benchmark::State& state) {
    const std::string path = input_path();
    const fs::path folder = scratch();
    Run last;
    for (auto _ : state) {
        last = run({TARVO_TRVC, path, "-o", (folder / "map.trv").string()});
        state.SetIterationTime(last.seconds);
    }
    report(state, last, path);
    fs::remove_all(folder);
}
BENCHMARK(BM_TrvcMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The argument is the number of cores; 0 = all of them (the default).
void BM_TrvcAtlas(benchmark::State& state) {
    const std::string path = input_path();
    const fs::path folder = scratch();
    Run last;
    for (auto _ : state) {
        fs::remove_all(folder / "atlas");
        std::vector<std::string> command{TARVO_TRVC, "--atlas", (folder / "atlas").string()};
        if (state.range(0) != 0) {
            command.push_back("-j");
            command.push_back(std::to_string(state.range(0)));
        }
        command.push_back(path);
        last = run(command);
        state.SetIterationTime(last.seconds);
    }
    report(state, last, path);
    fs::remove_all(folder);
}
BENCHMARK(BM_TrvcAtlas)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0);

}  // namespace

BENCHMARK_MAIN();
