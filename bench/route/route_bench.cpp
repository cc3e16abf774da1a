// Road routing per query, over the network a map keeps between routes,
// against a graph built for every call (how routing worked before the map
// kept its network) and against Routino's router on the same extract and
// the same trips, its database made once with planetsplitter. The maps:
// Monaco and Andorra, compiled in the set-up; Andorra ten times over
// (bench/route/make-shifted-copies, read from TARVO_BENCH_ROUTE_LARGE,
// default BUILD/route-data/andorra-10x.{trv,osm.pbf}); and a street grid of
// 10 000 road nodes. Reading the network is timed on its own, and so is
// trvtool route as a process per query, the network read each time.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "map/map_units.h"
#include "map/open_map.h"
#include "map/routing/road_network.h"
#include "map/routing/route_search.h"
#include "map/trv_map.h"
#include "map/writer/map_writer.h"
#include "platform/text.h"
#include "support/silent_child.h"
#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"

namespace {

using namespace tarvo;
using map::MapPoint;
using map::routing::RoadNetwork;
using map::routing::RouteSearch;
using map::routing::RouteStatus;

// make-shifted-copies moves copy k by k times this many degrees east.
constexpr double k_copy_step_degrees = 0.5;
constexpr int k_large_copies = 10;

struct City {
    map::MapFilePtr map;
    map::TrvMap* trv = nullptr;
    std::string map_path;  // the map on disk, for trvtool
    std::string pbf;       // the extract, for Routino
    std::string routino;   // the folder of Routino's database, once made
    std::vector<std::pair<MapPoint, MapPoint>> trips;
    std::string error;
};

std::filesystem::path scratch() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvo-route-bench-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()) ? pattern : "/tmp");
    }();
    return folder;
}

// Runs a program with its output dropped; its exit code, or -1.
int run(const std::vector<std::string>& command) {
    const pid_t pid = tarvo::bench::spawn_silently(command);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

bool routino_installed() {
    static const bool installed =
        run({"routino-router", "--help"}) >= 0 && run({"planetsplitter", "--help"}) >= 0;
    return installed;
}

std::string degrees(MapPoint p, bool latitude) {
    return std::to_string(map::map_to_degrees(latitude ? p.y : p.x));
}

// Routino's database of the city's extract, made once; false when Routino
// is not installed or cannot read the extract.
bool make_routino_database(City& city) {
    if (!city.routino.empty()) {
        return true;
    }
    if (!routino_installed()) {
        return false;
    }
    const std::filesystem::path folder =
        scratch() / ("routino-" + std::filesystem::path(city.pbf).stem().string());
    std::filesystem::create_directories(folder);
    if (run({"planetsplitter", "--dir=" + folder.string(), "--prefix=bench",
             "--tagging=/usr/share/routino/tagging.xml", city.pbf}) != 0) {
        return false;
    }
    city.routino = folder.string();
    return true;
}

bool routino_route(const City& city, MapPoint from, MapPoint to) {
    return run({"routino-router", "--dir=" + city.routino, "--prefix=bench",
                "--profiles=/usr/share/routino/profiles.xml",
                "--translations=/usr/share/routino/translations.xml", "--transport=motorcar",
                "--shortest", "--output-none", "--quiet", "--lat1=" + degrees(from, true),
                "--lon1=" + degrees(from, false), "--lat2=" + degrees(to, true),
                "--lon2=" + degrees(to, false)}) == 0;
}

// Trips from the western tenth of the road vertices to the eastern tenth
// that both routers find, when Routino is there to ask (its car profile
// leaves out some roads that the map counts as roads).
void plan_trips(City& city, std::vector<MapPoint> vertices) {
    const bool ask_routino = !city.pbf.empty() && make_routino_database(city);
    std::sort(vertices.begin(), vertices.end(), [](MapPoint a, MapPoint b) { return a.x < b.x; });
    const std::size_t tenth = std::max<std::size_t>(1, vertices.size() / 10);
    std::mt19937 random(7);
    for (int attempt = 0; attempt < 1000 && city.trips.size() < 16; ++attempt) {
        const MapPoint from = vertices[random() % tenth];
        const MapPoint to = vertices[vertices.size() - 1 - random() % tenth];
        std::vector<MapPoint> route;
        if (city.trv->find_route(from, to, route) &&
            (!ask_routino || routino_route(city, from, to))) {
            city.trips.emplace_back(from, to);
        }
    }
    if (city.trips.empty()) {
        city.trv = nullptr;
        city.error = "no route across the map";
    }
}

void open_bytes(City& city, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    city.map_path = (scratch() / (name + ".trv")).string();
    std::ofstream(city.map_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    city.map =
        map::open_map_bytes(platform::from_utf8(city.map_path), map::MapStorage::from_bytes(bytes));
    city.trv = dynamic_cast<map::TrvMap*>(city.map.get());
}

City compile_city(const std::string& name, const std::string& pbf) {
    City city;
    city.pbf = pbf;
    trvc::SourceData data;
    if (!trvc::read_osm(pbf, data, city.error, nullptr)) {
        return city;
    }
    const trvc::CompileOptions options;
    trvc::CompileResult compiled = trvc::compile_map(data, options, nullptr);
    if (!compiled.ok) {
        city.error = compiled.error;
        return city;
    }
    open_bytes(city, name, compiled.bytes);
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

std::string source_file(const char* relative) {
    return std::string(TARVO_SOURCE_DIR) + relative;
}

City& monaco() {
    static City c = compile_city("monaco", source_file("/tests/data/routing/monaco-2020.osm.pbf"));
    return c;
}

City& andorra() {
    static City c = compile_city("andorra", source_file("/tests/data/osm/andorra-2020.osm.pbf"));
    return c;
}

// Andorra's trips, each in one of the copies.
City& andorra_large() {
    static City c = [] {
        City city;
        const char* custom = std::getenv("TARVO_BENCH_ROUTE_LARGE");
        const std::string prefix =
            custom != nullptr ? custom : std::string(TARVO_BINARY_DIR) + "/route-data/andorra-10x";
        city.map_path = prefix + ".trv";
        city.pbf = prefix + ".osm.pbf";
        city.map = map::open_map_file(platform::from_utf8(city.map_path), map::Reporting::off);
        city.trv = dynamic_cast<map::TrvMap*>(city.map.get());
        if (city.trv == nullptr) {
            city.error = "no " + city.map_path + ": run bench/route/make-shifted-copies 10";
            return city;
        }
        const City& one = andorra();
        const std::int32_t step = map::degrees_to_map(k_copy_step_degrees);
        for (std::size_t i = 0; i < one.trips.size(); ++i) {
            const std::int32_t dx = step * static_cast<std::int32_t>(i % k_large_copies);
            const auto& [from, to] = one.trips[i];
            city.trips.emplace_back(MapPoint{from.x + dx, from.y}, MapPoint{to.x + dx, to.y});
        }
        return city;
    }();
    return c;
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
    open_bytes(city, "grid", written.bytes);
    plan_trips(city, std::move(vertices));
    return city;
}

City& grid() {
    static City c = grid_city();
    return c;
}

using CityFn = City& (*)();

bool ready(benchmark::State& state, City& city) {
    if (city.trv == nullptr || city.trips.empty()) {
        state.SkipWithError(city.error.empty() ? "no map" : city.error.c_str());
        return false;
    }
    return true;
}

// What a user waits for from the second route on a map: find_route over the
// kept network (read before the timing starts).
void BM_RouteKept(benchmark::State& state, CityFn which) {
    City& city = which();
    if (!ready(state, city)) {
        return;
    }
    std::vector<MapPoint> route;
    city.trv->find_route(city.trips[0].first, city.trips[0].second, route);
    std::size_t trip = 0;
    for (auto _ : state) {
        const auto& [from, to] = city.trips[trip++ % city.trips.size()];
        route.clear();
        benchmark::DoNotOptimize(city.trv->find_route(from, to, route));
    }
    state.counters["road_nodes"] = static_cast<double>(city.trv->node_count());
}
BENCHMARK_CAPTURE(BM_RouteKept, monaco, &monaco)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RouteKept, andorra, &andorra)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RouteKept, andorra_10x, &andorra_large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RouteKept, grid, &grid)->Unit(benchmark::kMillisecond);

// A graph built from the whole finest level for every route.
void BM_RouteFresh(benchmark::State& state, CityFn which) {
    City& city = which();
    if (!ready(state, city)) {
        return;
    }
    std::size_t trip = 0;
    std::vector<MapPoint> route;
    for (auto _ : state) {
        const auto& [from, to] = city.trips[trip++ % city.trips.size()];
        route.clear();
        RouteSearch search(*city.trv);
        benchmark::DoNotOptimize(search.build(from, to) == RouteStatus::found &&
                                 search.search() == RouteStatus::found &&
                                 search.trace(route) == RouteStatus::found);
    }
}
BENCHMARK_CAPTURE(BM_RouteFresh, monaco, &monaco)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RouteFresh, andorra, &andorra)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RouteFresh, andorra_10x, &andorra_large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RouteFresh, grid, &grid)->Unit(benchmark::kMillisecond);

// Reading the network a map keeps: once per open map.
void BM_NetworkBuild(benchmark::State& state, CityFn which) {
    City& city = which();
    if (!ready(state, city)) {
        return;
    }
    std::size_t edges = 0;
    std::size_t segments = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        RoadNetwork network;
        benchmark::DoNotOptimize(network.build(*city.trv));
        edges = network.edge_count();
        segments = network.segment_count();
        bytes = network.memory_used();
    }
    state.counters["edges"] = static_cast<double>(edges);
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_NetworkBuild, monaco, &monaco)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetworkBuild, andorra, &andorra)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetworkBuild, andorra_10x, &andorra_large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NetworkBuild, grid, &grid)->Unit(benchmark::kMillisecond);

// Routino's router, a process per route as it runs, over its database.
void BM_RoutinoRouter(benchmark::State& state, CityFn which) {
    City& city = which();
    if (!ready(state, city)) {
        return;
    }
    if (!make_routino_database(city)) {
        state.SkipWithError("no Routino database: is routino installed (scripts/setup-deps)?");
        return;
    }
    std::size_t trip = 0;
    int failed = 0;
    for (auto _ : state) {
        const auto& [from, to] = city.trips[trip++ % city.trips.size()];
        failed += !routino_route(city, from, to);
    }
    state.counters["failed"] = failed;
}
BENCHMARK_CAPTURE(BM_RoutinoRouter, monaco, &monaco)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoutinoRouter, andorra, &andorra)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoutinoRouter, andorra_10x, &andorra_large)->Unit(benchmark::kMillisecond);

#ifdef TARVO_TRVTOOL
// trvtool route as a process per route, like Routino's router: it opens the
// map and reads its network every time.
void BM_TrvtoolRoute(benchmark::State& state, CityFn which) {
    City& city = which();
    if (!ready(state, city)) {
        return;
    }
    std::size_t trip = 0;
    int failed = 0;
    for (auto _ : state) {
        const auto& [from, to] = city.trips[trip++ % city.trips.size()];
        failed += run({TARVO_TRVTOOL, "route", city.map_path, "--from",
                       degrees(from, true) + "," + degrees(from, false), "--to",
                       degrees(to, true) + "," + degrees(to, false)}) != 0;
    }
    state.counters["failed"] = failed;
}
BENCHMARK_CAPTURE(BM_TrvtoolRoute, monaco, &monaco)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TrvtoolRoute, andorra, &andorra)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TrvtoolRoute, andorra_10x, &andorra_large)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
