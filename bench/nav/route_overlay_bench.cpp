// What the route and the target cost on every repaint of the map: a long
// road route drawn over a device-sized picture, once with the whole route on
// the page and once zoomed in so that most of it is cut away; and the walk
// over the route alone, without painting.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <cmath>
#include <filesystem>
#include <string>

#include "map/map_file.h"
#include "map/view_transform.h"
#include "nav/route_drawing.h"
#include "nav/route_points.h"
#include "platform/draw/image.h"
#include "platform/draw/qt_draw_context.h"
#include "platform/draw/recording_draw_context.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace {

using namespace tarvo;

// Settings of a throw-away device root: the view writes its centre there.
class BenchHome {
  public:
    BenchHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvo-route-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            ::setenv("TARVO_HOME", pattern.c_str(), 1);
            platform::registry::use_database(platform::from_utf8(pattern + "/registry.db"));
        }
    }
    ~BenchHome() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

  private:
    std::filesystem::path path_;
};

constexpr map::MapPoint k_centre{223696000, 333836000};  // about 37.5 E, 56 N

// A winding road route of `count` points across about 40 km, with a user's
// point every 500 road points; the map is a stand-in that answers at once.
class WindingMap final : public map::MapFile {
  public:
    WindingMap() : MapFile(u"bench.trv", map::MapStorage()) {}
    bool open() override { return true; }
    bool find_route(map::MapPoint from, map::MapPoint to,
                    std::vector<map::MapPoint>& route) override {
        constexpr int k_steps = 500;
        for (int i = 1; i < k_steps; ++i) {
            const double t = static_cast<double>(i) / k_steps;
            route.push_back({static_cast<std::int32_t>(from.x + (to.x - from.x) * t),
                             static_cast<std::int32_t>(from.y + (to.y - from.y) * t +
                                                       3000 * std::sin(t * 40))});
        }
        return true;
    }
};

void fill_route(nav::RoutePoints& route, int legs) {
    WindingMap map;
    const std::int32_t leg = 2000000 / legs;
    for (int i = 0; i <= legs; ++i) {
        route.addRoutePoint({k_centre.x - 1000000 + i * leg, k_centre.y + (i % 2) * 20000}, &map);
    }
}

void draw_over_page(benchmark::State& state, int zoom) {
    BenchHome home;
    settings::open_settings();
    nav::RoutePoints route;
    fill_route(route, static_cast<int>(state.range(0)));
    map::ViewTransform view;
    view.set_page_size(480, 640);
    view.set_zoom(zoom);
    view.set_centre(k_centre.x, k_centre.y);
    view.update_anchor(false);
    platform::Image picture(480, 640);
    platform::QtDrawContext dc(picture);
    const nav::RouteOverlay overlay{&route, nav::target_at({k_centre.x + 500000, k_centre.y}),
                                    k_centre, 2};
    platform::RecordingDrawContext recorder;
    nav::draw_route_overlay(recorder, view, overlay);
    std::size_t drawn = 0;
    for (const platform::DrawCall& call : recorder.drawings()) {
        drawn += call.points.size();
    }
    for (auto _ : state) {
        nav::draw_route_overlay(dc, view, overlay);
    }
    const map::MapRect page = view.view_bounds();
    state.counters["drawn"] = static_cast<double>(drawn);
    state.counters["page_width"] = static_cast<double>(page.east) - page.west;
    state.counters["points"] = static_cast<double>(route.routePoints().size());
    settings::close_settings();
}

void BM_RouteWholeOnPage(benchmark::State& state) {
    draw_over_page(state, 16);
}
BENCHMARK(BM_RouteWholeOnPage)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_RouteMostlyCutAway(benchmark::State& state) {
    draw_over_page(state, 6);
}
BENCHMARK(BM_RouteMostlyCutAway)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

// The walk alone: cutting and transforming without painting.
void BM_RouteWalkOnly(benchmark::State& state) {
    BenchHome home;
    settings::open_settings();
    nav::RoutePoints route;
    fill_route(route, static_cast<int>(state.range(0)));
    map::ViewTransform view;
    view.set_page_size(480, 640);
    view.set_zoom(6);
    view.set_centre(k_centre.x, k_centre.y);
    view.update_anchor(false);
    const nav::RouteOverlay overlay{&route, std::nullopt, std::nullopt, 2};
    for (auto _ : state) {
        platform::RecordingDrawContext recorder;
        nav::draw_route_overlay(recorder, view, overlay);
        benchmark::DoNotOptimize(recorder.calls().size());
    }
    settings::close_settings();
}
BENCHMARK(BM_RouteWalkOnly)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
