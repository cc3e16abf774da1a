// What the waypoint list costs: distance and bearing from the map centre for
// every row, the texts of a row, and loading and saving a large store.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nav/geodesy.h"
#include "nav/number_format.h"
#include "nav/position_format.h"
#include "nav/units.h"
#include "nav/value_format.h"
#include "nav/waypoint_store.h"
#include "platform/format.h"
#include "platform/text.h"

namespace {

using namespace tarvo;

// Times the pieces of work behind a waypoint list: geodesy, text formatting, and saving, loading
// and naming in a store. The first two change their input on each pass so that results can't be
// reused. The store benchmarks each make a temporary folder, fill a store with generated waypoints
// outside the timing loop, and remove the folder at the end.
nav::Units bench_units() {
    nav::Units units;
    units.names.metres = u"м";
    units.names.kilometres = u"км";
    // Eight names clockwise from north.
    units.names.compass_points = {u"С", u"СВ", u"В", u"ЮВ", u"Ю", u"ЮЗ", u"З", u"СЗ"};
    return units;
}

void BM_DistanceAndBearing(benchmark::State& state) {
    float lon = 37.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nav::geoDistance(37.6f, 55.75f, lon, 55.9f));
        benchmark::DoNotOptimize(nav::geoBearing(37.6f, 55.75f, lon, 55.9f));
        lon += 1e-4f;
    }
}
BENCHMARK(BM_DistanceAndBearing);

void BM_RowTexts(benchmark::State& state) {
    const nav::Units units = bench_units();
    float metres = 12.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nav::formatDistance(metres, units));
        benchmark::DoNotOptimize(nav::formatAzimuth(metres * 0.01f, units));
        benchmark::DoNotOptimize(nav::formatLatitude(55.7558f, units));
        // Grows by one percent a pass from 12 m to past 10,000 km, about 1,370 passes, then starts
        // again, so the average covers short and long distances.
        metres = metres > 1e7f ? 12.0f : metres * 1.01f;
    }
}
BENCHMARK(BM_RowTexts);

class StoreFolder {
  public:
    StoreFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvo-bench-XXXXXX").string();
        // mkdtemp writes the chosen name into the string's own buffer; the path is taken only when
        // it succeeds.
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
        ::setenv("TARVO_HOME", path_.c_str(), 1);
    }
    ~StoreFolder() {
        // The overload with an error code doesn't throw on a failed removal, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::u16string store() const { return platform::from_utf8((path_ / "Waypoints.bin").string()); }

  private:
    std::filesystem::path path_;
};

void fill(nav::WaypointStore& store, int count) {
    for (int i = 0; i < count; ++i) {
        // Names have three digits and repeat after a thousand: waypoints 7 and 1007 are both
        // "007".
        nav::Waypoint& w = store.createWaypoint(37.0f + i * 1e-3f, 55.0f + i * 1e-3f, 45366.5,
                                                100.0f, platform::format(u"%03d", i % 1000));
        w.description = u"Точка на маршруте с описанием";
    }
}

void BM_SaveStore(benchmark::State& state) {
    // Declared before the store, so the store is destroyed first and the folder removed after it.
    const StoreFolder folder;
    nav::WaypointStore store(folder.store());
    fill(store, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Every pass writes the same waypoints to the same path.
        benchmark::DoNotOptimize(store.saveWaypoints());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveStore)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadStore(benchmark::State& state) {
    const StoreFolder folder;
    {
        // The inner scope ends this store before timing starts; the loop below gets its data from
        // the saved file.
        nav::WaypointStore store(folder.store());
        fill(store, static_cast<int>(state.range(0)));
        store.saveWaypoints();
    }
    for (auto _ : state) {
        // A new store each time, so one load doesn't add to the last. Its construction and
        // destruction are timed too.
        nav::WaypointStore store(folder.store());
        benchmark::DoNotOptimize(store.loadWaypoints());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadStore)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_NextFreeName(benchmark::State& state) {
    const StoreFolder folder;
    nav::WaypointStore store(folder.store());
    // Takes the names "000" to "997", which leaves only 998 and 999 unused among three-digit
    // names. The loop adds no waypoint, so every search meets the same store.
    fill(store, 998);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.nextFreeName());
    }
}
BENCHMARK(BM_NextFreeName);

}  // namespace

BENCHMARK_MAIN();
