// What one map frame costs: the whole render of the map image (level walk,
// decoding, culling, projection, label placement and the drawing itself),
// and the drawing alone — the very primitives of that frame, recorded once
// and replayed through the same drawing layer. The difference is the map's
// own work (own_work measures both in turn and gives the share). Dense central Moscow and all of
// Andorra, at 480 x 640 and 1280 x 720, zoom steps 8, 10 and 12.

#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "map/catalogue/map_drawing_objects.h"
#include "map/map_units.h"
#include "map/open_map.h"
#include "map/render/render_map_image.h"
#include "map/view_transform.h"
#include "platform/draw/font_faces.h"
#include "platform/draw/image.h"
#include "platform/draw/qt_draw_context.h"
#include "platform/draw/recording_draw_context.h"
#include "platform/faults/fault_guard.h"
#include "platform/text.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace {

using namespace tarvo;
using platform::DrawCall;
using platform::DrawOp;

struct Place {
    const char* file;
    double lat;
    double lon;
};

constexpr Place k_places[] = {
    {"moscow-center.trv", 55.7613, 37.6387}, {"andorra.trv", 42.5078, 1.5211},  // Andorra la Vella
};

struct Frame {
    map::MapFilePtr map;
    std::unique_ptr<map::ViewTransform> transform;
    std::unique_ptr<map::MapDrawingObjects> styles;
    map::MapImage image;
    map::RenderRequest request;
    std::vector<DrawCall> calls;         // the frame's primitives
    std::vector<platform::Image> icons;  // stand-ins of the symbols' sizes
};

Frame make_frame(const Place& place, int width, int height, int zoom) {
    Frame f;
    f.map = map::open_map_file(
        platform::from_utf8(std::string(TARVO_TEST_DATA "/render/") + place.file),
        map::Reporting::off);
    f.transform = std::make_unique<map::ViewTransform>(1);
    f.transform->set_page_size(width, height);
    f.transform->set_zoom(zoom);
    f.transform->set_centre(map::degrees_to_map(place.lon), map::degrees_to_map(place.lat));
    f.styles = std::make_unique<map::MapDrawingObjects>(ui::drawing_objects(), 1, 1);
    f.request.map = f.map.get();

    // Record the frame while drawing it for real, so that texts are
    // measured with the real fonts and every cache is warm.
    platform::Image target(width, height);
    platform::QtDrawContext qt(target);
    platform::RecordingDrawContext recorder(&qt);
    map::LabelCollector labels;
    map::render_map(recorder, labels, *f.transform, *f.styles, f.request);
    f.calls = recorder.calls();
    for (const DrawCall& call : f.calls) {
        if (call.op == DrawOp::draw_icon) {
            f.icons.emplace_back(call.image_size.width, call.image_size.height);
        }
    }
    return f;
}

// The recorded calls again, on a fresh context over the image.
void replay(const Frame& f, platform::Image& target) {
    platform::QtDrawContext dc(target);
    std::size_t icon = 0;
    for (const DrawCall& c : f.calls) {
        switch (c.op) {
            case DrawOp::select_pen:
                dc.select_pen(c.pen);
                break;
            case DrawOp::select_brush:
                dc.select_brush(c.brush);
                break;
            case DrawOp::select_font:
                dc.select_font(c.font);
                break;
            case DrawOp::set_text_colour:
                dc.set_text_colour(c.colour);
                break;
            case DrawOp::set_background_colour:
                dc.set_background_colour(c.colour);
                break;
            case DrawOp::set_background_mode:
                dc.set_background_mode(c.background_mode);
                break;
            case DrawOp::set_pen_mode:
                dc.set_pen_mode(c.pen_mode);
                break;
            case DrawOp::set_brush_origin:
                dc.set_brush_origin(c.points.at(0));
                break;
            case DrawOp::set_viewport_origin:
                dc.set_viewport_origin(c.points.at(0));
                break;
            case DrawOp::set_smoothing:
                dc.set_smoothing(c.smoothing);
                break;
            case DrawOp::fill_rect:
                dc.fill_rect(c.rect, c.brush);
                break;
            case DrawOp::rectangle:
                dc.rectangle(c.rect);
                break;
            case DrawOp::ellipse:
                dc.ellipse(c.rect);
                break;
            case DrawOp::polygon:
                dc.polygon(c.points);
                break;
            case DrawOp::polyline:
                dc.polyline(c.points);
                break;
            case DrawOp::draw_text: {
                platform::Rect rect = c.rect;
                dc.draw_text(rect, c.text, c.flags);
                break;
            }
            case DrawOp::draw_icon:
                dc.draw_icon(c.rect.left, c.rect.top, f.icons[icon++], 0, 0);
                break;
            case DrawOp::blit:
            case DrawOp::set_pixel:
                break;
        }
    }
}

void render_frame(benchmark::State& state, const Place& place, int width, int height, int zoom) {
    Frame f = make_frame(place, width, height, zoom);
    for (auto _ : state) {
        map::render_map_image(f.image, *f.transform, *f.styles, f.request);
        benchmark::DoNotOptimize(f.image.image.pixel(0, 0));
    }
    state.counters["calls"] = static_cast<double>(f.calls.size());
}

void paint_only(benchmark::State& state, const Place& place, int width, int height, int zoom) {
    Frame f = make_frame(place, width, height, zoom);
    platform::Image target(width, height);
    for (auto _ : state) {
        replay(f, target);
        benchmark::DoNotOptimize(target.pixel(0, 0));
    }
    state.counters["calls"] = static_cast<double>(f.calls.size());
}

// Both in turn in every iteration, so that both meet the same machine load:
// the share the map's own work adds to the pure drawing time.
void own_work(benchmark::State& state, const Place& place, int width, int height, int zoom) {
    Frame f = make_frame(place, width, height, zoom);
    platform::Image target(width, height);
    std::chrono::duration<double, std::milli> rendering{};
    std::chrono::duration<double, std::milli> painting{};
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        map::render_map_image(f.image, *f.transform, *f.styles, f.request);
        const auto rendered = std::chrono::steady_clock::now();
        replay(f, target);
        const auto painted = std::chrono::steady_clock::now();
        rendering += rendered - started;
        painting += painted - rendered;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["render_ms"] = rendering.count() / n;
    state.counters["paint_ms"] = painting.count() / n;
    state.counters["own_work_pct"] =
        100.0 * (rendering.count() - painting.count()) / painting.count();
}

void register_all() {
    struct PageSize {
        int width;
        int height;
    };
    const PageSize sizes[] = {{480, 640}, {1280, 720}};
    for (const Place& place : k_places) {
        for (const PageSize& size : sizes) {
            for (int zoom : {8, 10, 12}) {
                const std::string name =
                    std::string(place.file) + "/" + std::to_string(size.width) + "x" +
                    std::to_string(size.height) + "/zoom" + std::to_string(zoom);
                benchmark::RegisterBenchmark(("render/" + name).c_str(), render_frame, place,
                                             size.width, size.height, zoom)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("paint_only/" + name).c_str(), paint_only, place,
                                             size.width, size.height, zoom)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("own_work/" + name).c_str(), own_work, place,
                                             size.width, size.height, zoom)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    // The view writes its centre into the settings; keep them in a scratch home.
    if (std::getenv("TARVO_HOME") == nullptr) {
        char home[] = "/tmp/tarvo-bench-XXXXXX";
        if (::mkdtemp(home) != nullptr) {
            setenv("TARVO_HOME", home, 1);
        }
    }
    QGuiApplication application(argc, argv);
    platform::install_font_stand_ins();
    ui::ScreenMetrics metrics;
    ui::create_drawing_objects(metrics);
    register_all();
    benchmark::Initialize(&argc, argv);
    // As in the program, the rendering guard runs inside the program's guard,
    // which prepares the thread once instead of at every frame.
    faults::guard_program(
        [] {
            benchmark::RunSpecifiedBenchmarks();
            return 0;
        },
        [](std::u16string_view, std::uintptr_t) {});
    benchmark::Shutdown();
    ui::release_drawing_objects();
    return 0;
}
