// Road routing query time: graph build plus search for routes across a real
// city (Monaco, compiled in the set-up), and the two parts on their own. Set
// TARVO_BENCH_OSM to measure another extract.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "map/open_map.h"
#include "map/routing/route_search.h"
#include "map/trv_map.h"
#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"

namespace {

using namespace tarvo;
using map::MapPoint;
using map::routing::RouteSearch;
using map::routing::RouteStatus;

struct City {
    map::MapFilePtr map;
    map::TrvMap* trv = nullptr;
    // Start and goal pairs from opposite ends of the city.
    std::vector<std::pair<MapPoint, MapPoint>> trips;
    std::string error;
};

std::string input_path() {
    const char* custom = std::getenv("TARVO_BENCH_OSM");
    return custom != nullptr
               ? custom
               : std::string(TARVO_SOURCE_DIR) + "/tests/data/routing/monaco-2020.osm.pbf";
}

City compile_city() {
    City city;
    trvc::SourceData data;
    if (!trvc::read_osm(input_path(), data, city.error, nullptr)) {
        return city;
    }
    const trvc::CompileOptions options;
    trvc::CompileResult compiled = trvc::compile_map(data, options, nullptr);
    if (!compiled.ok) {
        city.error = compiled.error;
        return city;
    }
    city.map = map::open_map_bytes(u"city.trv", map::MapStorage::from_bytes(compiled.bytes));
    city.trv = dynamic_cast<map::TrvMap*>(city.map.get());

    // Road vertices sorted west to east; trips run from the western tenth
    // to the eastern tenth.
    std::vector<MapPoint> vertices;
    for (const trvc::Feature& f : data.features) {
        if (f.road) {
            for (const auto& p : f.points) {
                vertices.push_back({p.x, p.y});
            }
        }
    }
    std::sort(vertices.begin(), vertices.end(), [](MapPoint a, MapPoint b) { return a.x < b.x; });
    const std::size_t tenth = std::max<std::size_t>(1, vertices.size() / 10);
    std::mt19937 random(7);
    while (city.trips.size() < 16) {
        const MapPoint from = vertices[random() % tenth];
        const MapPoint to = vertices[vertices.size() - 1 - random() % tenth];
        std::vector<MapPoint> route;
        if (city.trv->find_route(from, to, route)) {
            city.trips.emplace_back(from, to);
        }
    }
    return city;
}

City& city() {
    static City c = compile_city();
    return c;
}

bool ready(benchmark::State& state) {
    if (city().trv == nullptr) {
        state.SkipWithError(city().error.empty() ? "no map" : city().error.c_str());
        return false;
    }
    return true;
}

void add_graph_counters(benchmark::State& state) {
    RouteSearch search(*city().trv);
    search.build(city().trips[0].first, city().trips[0].second);
    state.counters["road_nodes"] = static_cast<double>(city().trv->node_count());
    state.counters["edges"] = static_cast<double>(search.graph().edges.size());
    state.counters["transitions"] = static_cast<double>(search.graph().transitions.size());
}

// What a user waits for: find_route whole.
void BM_FindRoute(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    std::size_t trip = 0;
    std::vector<MapPoint> route;
    for (auto _ : state) {
        const auto& [from, to] = city().trips[trip++ % city().trips.size()];
        route.clear();
        benchmark::DoNotOptimize(city().trv->find_route(from, to, route));
    }
    add_graph_counters(state);
}
BENCHMARK(BM_FindRoute)->Unit(benchmark::kMillisecond);

// Reading the network, attaching, restrictions and transitions.
void BM_GraphBuild(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    std::size_t trip = 0;
    for (auto _ : state) {
        const auto& [from, to] = city().trips[trip++ % city().trips.size()];
        RouteSearch search(*city().trv);
        benchmark::DoNotOptimize(search.build(from, to));
    }
}
BENCHMARK(BM_GraphBuild)->Unit(benchmark::kMillisecond);

// The search and the output alone, on a graph built outside the timing.
void BM_Search(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    std::size_t trip = 0;
    std::vector<MapPoint> route;
    for (auto _ : state) {
        const auto& [from, to] = city().trips[trip++ % city().trips.size()];
        RouteSearch search(*city().trv);
        search.build(from, to);
        route.clear();
        const auto started = std::chrono::steady_clock::now();
        const bool found =
            search.search() == RouteStatus::found && search.trace(route) == RouteStatus::found;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        benchmark::DoNotOptimize(found);
        state.SetIterationTime(took.count());
    }
}
BENCHMARK(BM_Search)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
