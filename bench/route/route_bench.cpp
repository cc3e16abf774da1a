// Road routing query time: graph build plus search for routes across a real
// city (Monaco, compiled in the set-up; set TARVO_BENCH_OSM to measure
// another extract) and across a street grid of 10 000 road nodes, and the two
// parts on their own.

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
#include "map/writer/map_writer.h"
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

void plan_trips(City& city, std::vector<MapPoint> vertices);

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

    std::vector<MapPoint> vertices;
    for (const trvc::Feature& f : data.features) {
        if (f.road) {
            for (const auto& p : f.points) {
                vertices.push_back({p.x, p.y});
            }
        }
    }
    plan_trips(city, std::move(vertices));
    return city;
}

// Trips from the western tenth of the road vertices to the eastern tenth.
void plan_trips(City& city, std::vector<MapPoint> vertices) {
    std::sort(vertices.begin(), vertices.end(), [](MapPoint a, MapPoint b) { return a.x < b.x; });
    const std::size_t tenth = std::max<std::size_t>(1, vertices.size() / 10);
    std::mt19937 random(7);
    for (int attempt = 0; attempt < 1000 && city.trips.size() < 16; ++attempt) {
        const MapPoint from = vertices[random() % tenth];
        const MapPoint to = vertices[vertices.size() - 1 - random() % tenth];
        std::vector<MapPoint> route;
        if (city.trv->find_route(from, to, route)) {
            city.trips.emplace_back(from, to);
        }
    }
    if (city.trips.empty()) {
        city.trv = nullptr;
        city.error = "no route across the map";
    }
}

// 100 x 100 junctions 100 m apart, each street one road object with a
// shape point between junctions; every third street is one-way, the
// direction alternating.
City grid_city() {
    constexpr int k_size = 100;
    constexpr std::int32_t k_spacing = 5368;        // map units: about 100 m north-south
    constexpr std::int32_t k_origin_x = 268435456;  // 45 degrees east
    constexpr std::int32_t k_origin_y = 268435456;  // 45 degrees north
    const auto junction = [](int i, int j) { return static_cast<std::uint32_t>(j * k_size + i); };
    map::writer::MapWriter writer(map::writer::MapInfo{});
    const std::uint32_t level = writer.add_level(26);
    const std::uint32_t sub = writer.add_subdivision(level);
    writer.set_road_node_count(k_size * k_size);
    std::vector<MapPoint> vertices;
    for (int street = 0; street < 2 * k_size; ++street) {
        const bool rows = street < k_size;
        const int s = street % k_size;
        std::vector<map::writer::MapPoint> points;
        map::writer::RoadData road;
        for (int t = 0; t < 2 * k_size - 1; ++t) {
            const std::int32_t along = k_spacing * t / 2 + (t % 2 ? 700 : 0);
            const std::int32_t across = k_spacing * s + (t % 2 ? 300 : 0);
            const map::writer::MapPoint p =
                rows ? map::writer::MapPoint{k_origin_x + along * 14 / 10, k_origin_y + across}
                     : map::writer::MapPoint{k_origin_x + across * 14 / 10, k_origin_y + along};
            points.push_back(p);
            vertices.push_back({p.x, p.y});
            road.nodes.push_back(t % 2 ? map::writer::k_no_node
                                       : (rows ? junction(t / 2, s) : junction(s, t / 2)));
        }
        if (s % 3 == 1) {
            road.attributes = map::writer::k_one_way;
            if (s % 2 == 1) {
                std::reverse(points.begin(), points.end());
                std::reverse(road.nodes.begin(), road.nodes.end());
            }
        }
        writer.add_road(level, sub, 0x06, u"", std::move(points), std::move(road));
    }
    City city;
    map::writer::WriteResult written = writer.write();
    if (!written.ok) {
        city.error = written.error;
        return city;
    }
    city.map = map::open_map_bytes(u"grid.trv", map::MapStorage::from_bytes(written.bytes));
    city.trv = dynamic_cast<map::TrvMap*>(city.map.get());
    plan_trips(city, std::move(vertices));
    return city;
}

City& extract_city() {
    static City c = compile_city();
    return c;
}

City& grid() {
    static City c = grid_city();
    return c;
}

using CityFn = City& (*)();

bool ready(benchmark::State& state, City& city) {
    if (city.trv == nullptr) {
        state.SkipWithError(city.error.empty() ? "no map" : city.error.c_str());
        return false;
    }
    return true;
}

void add_graph_counters(benchmark::State& state, City& city) {
    RouteSearch search(*city.trv);
    search.build(city.trips[0].first, city.trips[0].second);
    state.counters["road_nodes"] = static_cast<double>(city.trv->node_count());
    state.counters["edges"] = static_cast<double>(search.graph().edges.size());
    state.counters["transitions"] = static_cast<double>(search.graph().transitions.size());
}

// What a user waits for: find_route whole.
void BM_FindRoute(benchmark::State& state, CityFn which) {
    City& city = which();
    if (!ready(state, city)) {
        return;
    }
    std::size_t trip = 0;
    std::vector<MapPoint> route;
    for (auto _ : state) {
        const auto& [from, to] = city.trips[trip++ % city.trips.size()];
        route.clear();
        benchmark::DoNotOptimize(city.trv->find_route(from, to, route));
    }
    add_graph_counters(state, city);
}
BENCHMARK_CAPTURE(BM_FindRoute, extract, &extract_city)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindRoute, grid, &grid)->Unit(benchmark::kMillisecond);

// Reading the network, attaching, restrictions and transitions.
void BM_GraphBuild(benchmark::State& state, CityFn which) {
    City& city = which();
    if (!ready(state, city)) {
        return;
    }
    std::size_t trip = 0;
    for (auto _ : state) {
        const auto& [from, to] = city.trips[trip++ % city.trips.size()];
        RouteSearch search(*city.trv);
        benchmark::DoNotOptimize(search.build(from, to));
    }
}
BENCHMARK_CAPTURE(BM_GraphBuild, extract, &extract_city)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GraphBuild, grid, &grid)->Unit(benchmark::kMillisecond);

// The search and the output alone, on a graph built outside the timing.
void BM_Search(benchmark::State& state, CityFn which) {
    City& city = which();
    if (!ready(state, city)) {
        return;
    }
    std::size_t trip = 0;
    std::vector<MapPoint> route;
    for (auto _ : state) {
        const auto& [from, to] = city.trips[trip++ % city.trips.size()];
        RouteSearch search(*city.trv);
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
BENCHMARK_CAPTURE(BM_Search, extract, &extract_city)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, grid, &grid)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
