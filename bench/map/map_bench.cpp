// Open time and decode throughput of whole maps: a fixture map of 40 x 40
// subdivisions and, when present, the sample maps compiled from
// OpenStreetMap extracts. Decoding walks every object of every level the
// way drawing does (labels with symbols), and once the way routing does.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map/object_walk.h"
#include "map/subdivision_walk.h"
#include "map/trv_fixture.h"
#include "map/trv_map.h"

namespace {

using namespace tarvo::map;

// Times opening a map from memory and decoding all its objects, for three maps chosen by index.
// The bytes are loaded once and kept for the whole run, so disk reading stays out of the timings.
// Opening builds a fresh map in each iteration, while decoding opens one map and walks it
// repeatedly through levels, subdivisions and object kinds. A map whose file could not be read is
// skipped with an error.
std::vector<std::uint8_t> fixture_map() {
    static const std::vector<std::uint8_t> bytes =
        testing::build_map(testing::sample_map(40)).bytes;
    return bytes;
}

// A file that can't be opened gives an empty vector, since the stream iterator is at its end at
// once; callers test for that.
std::vector<std::uint8_t> file_map(const std::string& name) {
    std::ifstream in(std::string(TARVO_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The first call loads all three maps, whichever is asked for. The index must be 0 to 2, in the
// order of k_names.
const std::vector<std::uint8_t>& map_bytes(int which) {
    static const std::vector<std::uint8_t> maps[] = {fixture_map(), file_map("monaco.trv"),
                                                     file_map("moscow-ostankino.trv")};
    return maps[which];
}

const char* const k_names[] = {"fixture-40x40", "monaco", "moscow-ostankino"};

std::size_t walk_all(TrvMap& map, LabelSymbols symbols) {
    std::size_t objects = 0;
    for (std::size_t li = 0; li < map.level_count(); ++li) {
        const auto level = map.level(li);
        // A level that can't be had ends the walk, and the objects counted so far are returned.
        if (!level) {
            break;
        }
        SubdivisionWalk subs(map, *level);
        while (const auto sub = subs.next()) {
            for (const ObjectKind kind :
                 {ObjectKind::polygon, ObjectKind::polyline, ObjectKind::point}) {
                // Each subdivision is walked three times, once per kind, with a new walk each
                // time.
                ObjectWalk walk(map, *level, *sub, kind, symbols);
                // Any other result ends this kind only; the next kind or subdivision still
                // follows.
                while (walk.next() == WalkStep::object) {
                    benchmark::DoNotOptimize(walk.object().vertices.data());
                    ++objects;
                }
            }
        }
    }
    return objects;
}

void open_map(benchmark::State& state) {
    const auto& bytes = map_bytes(static_cast<int>(state.range(0)));
    if (bytes.empty()) {
        state.SkipWithError("map file missing");
        return;
    }
    state.SetLabel(k_names[state.range(0)]);
    for (auto _ : state) {
        // Opening consumes the storage, so each iteration needs a new one, made with the clock
        // stopped. Destroying the map at the end of the iteration is still timed.
        state.PauseTiming();
        MapStorage storage = MapStorage::from_bytes(bytes);
        state.ResumeTiming();
        TrvMap map(u"bench.trv", std::move(storage));
        benchmark::DoNotOptimize(map.open());
    }
}

void decode(benchmark::State& state, LabelSymbols symbols) {
    const auto& bytes = map_bytes(static_cast<int>(state.range(0)));
    if (bytes.empty()) {
        state.SkipWithError("map file missing");
        return;
    }
    state.SetLabel(k_names[state.range(0)]);
    TrvMap map(u"bench.trv", MapStorage::from_bytes(bytes));
    map.open();
    std::size_t objects = 0;
    for (auto _ : state) {
        objects += walk_all(map, symbols);
    }
    // The total over all iterations; kIsRate divides it by the elapsed time.
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
    // Counts the whole file size per walk, not the bytes the walk really touched.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}

void decode_for_drawing(benchmark::State& state) {
    decode(state, LabelSymbols::wanted);
}
void decode_for_routing(benchmark::State& state) {
    decode(state, LabelSymbols::skipped);
}

}  // namespace

// DenseRange includes both ends, so this runs maps 0, 1 and 2.
BENCHMARK(open_map)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(decode_for_drawing)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(decode_for_routing)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
