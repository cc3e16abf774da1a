// What the map's geometry costs through the drawing layer, with and without
// smoothing, at the sizes of a map image: a 480 x 640 page (192 dpi), areas
// of some dozens of vertices and a few tens of pixels, roads of 1, 3 and 5
// pixel pens, a pattern-filled area and a screenful of labels.

#include <QGuiApplication>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/draw/image.h"
#include "platform/draw/qt_draw_context.h"

namespace {

using tarvo::platform::Brush;
using tarvo::platform::Colour;
using tarvo::platform::Image;
using tarvo::platform::Point;
using tarvo::platform::QtDrawContext;
using tarvo::platform::rgb;

// Times polygon, polyline and text calls of one QtDrawContext over a page-sized Image. Shapes and
// anchors are built from fixed seeds before the timing loop, and pen, brush, font and smoothing
// are set once there too, so the loop holds drawing calls alone. Every iteration draws k_shapes
// items over the earlier ones without clearing the image. The first benchmark argument picks
// aliased or smooth drawing, except for labels, where it is the text angle. The program's entry
// point must create the Qt application before the benchmarks run.
constexpr int k_width = 480;
constexpr int k_height = 640;
constexpr int k_shapes = 200;

using Shape = std::vector<Point>;

// Irregular closed areas: a wobbly ring of vertices around a centre.
std::vector<Shape> make_areas(int vertices, int radius) {
    // A fixed seed gives the same areas on every run of one build, so timings of two runs compare
    // like with like.
    std::mt19937 random(7);
    // Both bounds are inclusive, and a centre may lie on the page's edge, so part of an area can
    // fall outside the image and clipping is part of the cost. A radius of 30 gives a wobble of
    // -10 to 10, that is, vertices 20 to 40 pixels from the centre.
    std::uniform_int_distribution<int> x(0, k_width), y(0, k_height),
        wobble(-radius / 3, radius / 3);
    std::vector<Shape> areas(k_shapes);
    for (Shape& area : areas) {
        const int cx = x(random), cy = y(random);
        for (int i = 0; i < vertices; ++i) {
            // Equal steps round the circle, 9 degrees each for 40 vertices. The loop stops short
            // of the full turn, so the first vertex is not repeated at the end.
            const double a = 2 * M_PI * i / vertices;
            const int r = radius + wobble(random);
            // The casts cut towards zero: r = 25 at 9 degrees gives 24.69 and 3.91, stored as
            // offsets 24 and 3.
            area.push_back(Point{cx + static_cast<int>(r * std::cos(a)),
                                 cy + static_cast<int>(r * std::sin(a))});
        }
    }
    return areas;
}

// Roads: random walks of segments a few dozen pixels long.
std::vector<Shape> make_roads(int vertices, int step) {
    std::mt19937 random(11);
    // A step of 20 moves each axis by -20 to 20, so a segment is at most about 28 pixels long and
    // may have no length at all.
    std::uniform_int_distribution<int> x(0, k_width), y(0, k_height), turn(-step, step);
    std::vector<Shape> roads(k_shapes);
    for (Shape& road : roads) {
        // Braces evaluate left to right, so x is drawn before y. Constructor parentheses would
        // leave that order open and could change the shapes between compilers.
        Point p{x(random), y(random)};
        for (int i = 0; i < vertices; ++i) {
            // Stored before the move, so the random start is the first vertex and the last move
            // computed is dropped: 30 vertices make 29 segments. Nothing keeps the walk on the
            // page.
            road.push_back(p);
            p = Point{p.x + turn(random), p.y + turn(random)};
        }
    }
    return roads;
}

std::shared_ptr<const Image> checker_pattern() {
    std::vector<Colour> pixels(256);
    for (int i = 0; i < 256; ++i) {
        // Column plus row, even for red and odd for white: i = 16 is column 0, row 1, so white; i
        // = 17 is column 1, row 1, so red.
        pixels[i] = ((i % 16) + (i / 16)) % 2 == 0 ? rgb(255, 0, 0) : rgb(255, 255, 255);
    }
    return std::make_shared<const Image>(*Image::from_pixels(16, 16, pixels));
}

// Shared body of the solid and pattern benchmarks. It needs a brush as well as the state, so the
// wrappers below are registered in its place.
void BM_Polygons(benchmark::State& state, Brush brush) {
    const bool smooth = state.range(0) != 0;
    const std::vector<Shape> areas = make_areas(40, 30);
    Image image(k_width, k_height);
    QtDrawContext dc(image);
    dc.set_smoothing(smooth);
    // No outline, so the time is that of the fill alone.
    dc.select_pen(tarvo::platform::null_pen());
    dc.select_brush(brush);
    for (auto _ : state) {
        for (const Shape& area : areas) {
            dc.polygon(area);
        }
    }
    state.SetItemsProcessed(state.iterations() * k_shapes);
    state.SetLabel(smooth ? "smooth" : "aliased");
}

void BM_SolidPolygons(benchmark::State& state) {
    BM_Polygons(state, tarvo::platform::solid_brush(rgb(0x80, 0xC0, 0xFF)));
}
void BM_PatternPolygons(benchmark::State& state) {
    BM_Polygons(state, tarvo::platform::pattern_brush(checker_pattern()));
}

void BM_Polylines(benchmark::State& state) {
    const bool smooth = state.range(0) != 0;
    // The second argument is the pen width in pixels; ArgsProduct below supplies it.
    const int width = static_cast<int>(state.range(1));
    const std::vector<Shape> roads = make_roads(30, 20);
    Image image(k_width, k_height);
    QtDrawContext dc(image);
    dc.set_smoothing(smooth);
    dc.select_pen(tarvo::platform::solid_pen(width, rgb(0xFF, 0x80, 0)));
    for (auto _ : state) {
        for (const Shape& road : roads) {
            dc.polyline(road);
        }
    }
    state.SetItemsProcessed(state.iterations() * k_shapes);
    state.SetLabel(std::string(smooth ? "smooth" : "aliased") + ", width " + std::to_string(width));
}

void BM_DashedPolylines(benchmark::State& state) {
    const bool smooth = state.range(0) != 0;
    const std::vector<Shape> roads = make_roads(30, 20);
    Image image(k_width, k_height);
    QtDrawContext dc(image);
    dc.set_smoothing(smooth);
    dc.set_background_mode(tarvo::platform::BackgroundMode::transparent);
    dc.select_pen(tarvo::platform::Pen{tarvo::platform::PenStyle::dash, 1, rgb(0, 0, 0)});
    for (auto _ : state) {
        for (const Shape& road : roads) {
            dc.polyline(road);
        }
    }
    state.SetItemsProcessed(state.iterations() * k_shapes);
    state.SetLabel(smooth ? "smooth" : "aliased");
}

void BM_Labels(benchmark::State& state) {
    Image image(k_width, k_height);
    QtDrawContext dc(image);
    dc.set_background_mode(tarvo::platform::BackgroundMode::transparent);
    tarvo::platform::Font font;
    font.height = 28;
    // The argument is in degrees and the font takes tenths of a degree, so 30 becomes 300.
    font.escapement = static_cast<int>(state.range(0)) * 10;
    dc.select_font(font);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> x(0, k_width), y(0, k_height);
    // Anchors are drawn up front to keep the random generator out of the timed loop.
    std::vector<Point> anchors(k_shapes);
    for (Point& p : anchors) {
        p = Point{x(random), y(random)};
    }
    for (auto _ : state) {
        for (const Point& p : anchors) {
            // A one-pixel box serves only as the text's position; DT_NOCLIP lets the label run
            // beyond it.
            tarvo::platform::Rect anchor{p.x, p.y, p.x + 1, p.y + 1};
            dc.draw_text(anchor, u"Тверская улица",
                         tarvo::platform::DT_SINGLELINE | tarvo::platform::DT_NOCLIP);
        }
    }
    state.SetItemsProcessed(state.iterations() * k_shapes);
    state.SetLabel("angle " + std::to_string(state.range(0)));
}

BENCHMARK(BM_SolidPolygons)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PatternPolygons)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// Every pairing of the two lists, six runs: aliased and smooth, each at widths 1, 3 and 5.
BENCHMARK(BM_Polylines)->ArgsProduct({{0, 1}, {1, 3, 5}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DashedPolylines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Labels)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Without a display, Qt's offscreen platform lets the benchmark run. A platform already named
    // by the user is left alone. This has to come before the application object, which reads the
    // variable when it is constructed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    // Qt takes argc by reference and removes the options it knows, so the benchmark library then
    // parses what is left.
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
