// Settings are read from the registry on every use (the map page reads a few
// per frame), so a read must cost microseconds, not a statement's preparation.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/registry.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace {

struct Home {
    Home() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvo-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        tarvo::platform::registry::use_database(tarvo::platform::from_utf8(path + "/registry.db"));
        tarvo::settings::open_settings();
        tarvo::settings::set_dword(u"MapZoom", 12);
        tarvo::settings::set_string(u"MapFileName", u"/maps/Москва.trv");
    }
    ~Home() {
        tarvo::settings::close_settings();
        std::filesystem::remove_all(path);
    }
    std::string path;
};

Home& home() {
    static Home h;
    return h;
}

void BM_GetDword(benchmark::State& state) {
    home();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvo::settings::get_dword(u"MapZoom", 10));
    }
}
BENCHMARK(BM_GetDword);

void BM_GetMissingBool(benchmark::State& state) {
    home();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvo::settings::get_bool(u"RotateMap", false));
    }
}
BENCHMARK(BM_GetMissingBool);

void BM_GetString(benchmark::State& state) {
    home();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvo::settings::get_string(u"MapFileName", 260));
    }
}
BENCHMARK(BM_GetString);

// Every write is committed at once into the log; only checkpoints (at most
// every few seconds) sync the disk.
void BM_SetDword(benchmark::State& state) {
    home();
    std::uint32_t v = 0;
    for (auto _ : state) {
        tarvo::settings::set_dword(u"MapXc", ++v);
    }
}
BENCHMARK(BM_SetDword);

// A view change when following a receiver: the centre's two values in one
// transaction.
void BM_SetCentreTogether(benchmark::State& state) {
    home();
    std::uint32_t v = 0;
    for (auto _ : state) {
        const tarvo::settings::ChangeGroup together;
        tarvo::settings::set_dword(u"MapXc", ++v);
        tarvo::settings::set_dword(u"MapYc", v);
    }
}
BENCHMARK(BM_SetCentreTogether);

}  // namespace

BENCHMARK_MAIN();
