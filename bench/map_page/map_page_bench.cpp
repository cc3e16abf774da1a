// What the map page costs on the window thread: a paint (the map image
// copied and the marks drawn over it), a paint while dragging (the preview),
// and a drag released (pan and a new render of the map image), on the
// Ostankino map at both device screens.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "map/map_units.h"
#include "map/page/map_page_host.h"
#include "map/page/map_pane.h"
#include "platform/draw/image.h"
#include "platform/draw/qt_draw_context.h"
#include "platform/registry.h"
#include "platform/resources/language.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::map {
namespace {

// Drives a real map page without a window. The host gives the page its size and remembers the pen
// capture, while refresh and menu requests do nothing, so painting happens only where a benchmark
// calls draw. A fixture sets up screen metrics, settings, page and first map image before each
// timing loop and takes them down after it. The program's entry point must open the settings store
// first, because the fixture writes the map position there.
class BenchHost : public MapPageHost {
  public:
    BenchHost(int w, int h) : width(w), height(h) {}
    int page_width() const override { return width; }
    int page_height() const override { return height; }
    void refresh_now() override {}
    void update_menu_state() override {}
    // The page reads this start point back through capture_x and capture_y, so a drag works as it
    // would with a real pen.
    void capture_pen(int x, int y) override {
        captured = true;
        start_x = x;
        start_y = y;
    }
    void release_pen() override { captured = false; }
    bool pen_captured() const override { return captured; }
    int capture_x() const override { return start_x; }
    int capture_y() const override { return start_y; }
    int show_popup_menu(QMenu&, int, int) override { return 0; }
    void run_command(int) override {}

    int width, height;
    bool captured = false;
    int start_x = 0, start_y = 0;
};

// The page with the map open at Ostankino, zoom step 9, on a screen of the
// given scale.
struct Page {
    // Scale 1 is a 240 x 294 page on a 240 x 320 screen, scale 2 a 480 x 588 page on 480 x 640.
    // The metrics are set first because the drawing objects are made from them, and the zoom and
    // centre are stored before the page is created.
    explicit Page(int scale) : host(240 * scale, 294 * scale) {
        ui::screen_metrics() = {240 * scale, 320 * scale, scale, scale};
        ui::create_drawing_objects(ui::screen_metrics());
        settings::set_dword(u"MapZoom", 9);
        // Degrees go to map units and then to the units of the file; the cast only fits the value
        // to the unsigned setting.
        settings::set_dword(u"MapXc",
                            static_cast<std::uint32_t>(map_to_file(degrees_to_map(37.605))));
        settings::set_dword(u"MapYc",
                            static_cast<std::uint32_t>(map_to_file(degrees_to_map(55.816))));
        page.set_host(&host);
        page.links().receiver_running = [] { return false; };
        page.create();
        page.open_map_on_page(
            platform::from_utf8(std::string(TARVO_TEST_DATA) + "/map/page/moscow-ostankino.trv"),
            false);
        // Renders the map image now, ahead of the timed paints.
        page.render_map_image();
    }
    // The page is destroyed before the drawing objects are released. The host, a member, outlives
    // this body.
    ~Page() {
        page.destroy();
        ui::release_drawing_objects();
    }
    // Declared first on purpose: the page keeps a pointer to it, and the back buffer's size is
    // read from it.
    BenchHost host;
    MapPane page;
    platform::Image back_buffer{host.width, host.height};
};

void BM_Paint(benchmark::State& state) {
    Page p(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new context for every paint, so its set-up and tear-down are in the time.
        platform::QtDrawContext dc(p.back_buffer);
        p.page.draw(dc);
    }
}
BENCHMARK(BM_Paint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_PaintWhileDragging(benchmark::State& state) {
    Page p(static_cast<int>(state.range(0)));
    // Pressed once and not released, so every timed paint falls in the middle of a drag.
    p.page.on_pen_down(100, 100);
    int step = 0;
    for (auto _ : state) {
        // Keeps the pen within 40 x 30 pixels of the start while it moves on every step: step 35
        // gives (135, 105). The pattern repeats after 120 steps.
        p.page.on_pen_move(100 + step % 40, 100 + step % 30);
        platform::QtDrawContext dc(p.back_buffer);
        p.page.draw(dc);
        ++step;
    }
}
BENCHMARK(BM_PaintWhileDragging)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_DragReleased(benchmark::State& state) {
    Page p(static_cast<int>(state.range(0)));
    int direction = 1;
    for (auto _ : state) {
        p.page.on_pen_down(100, 100);
        p.page.on_pen_up(100 + 30 * direction, 100);
        // Drags go 30 pixels right, then 30 left, so the map doesn't drift away from the starting
        // area however many iterations run.
        direction = -direction;
    }
}
BENCHMARK(BM_DragReleased)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvo::map

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // A settings store of its own, never the user's.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / "tarvo-map-page-bench";
    // The folder has to exist before the registry database is placed in it.
    std::filesystem::create_directories(home);
    ::setenv("TARVO_HOME", home.c_str(), 1);
    tarvo::platform::registry::use_database(
        tarvo::platform::from_utf8((home / "registry.db").string()));
    QApplication application(argc, argv);
    tarvo::platform::use_language_modules(tarvo::platform::LanguageModules::builtin());
    // Must come before any benchmark, since each fixture stores settings in its constructor.
    tarvo::settings::open_settings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed before the folder with the database is deleted.
    tarvo::settings::close_settings();
    std::filesystem::remove_all(home);
    return 0;
}
