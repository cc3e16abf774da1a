/*
 * Draws one view of a map or atlas into a PNG and prints a JSON line with the median render time.
 * The arguments fill a RenderOptions first; from it come the screen metrics, the drawing objects
 * made from those metrics, and the view transform. All repeats draw into the same image, so the
 * file holds the result of the last drawing. Bad arguments return k_bad_usage; a map that does not
 * open, a file that cannot be written or a faulted render returns 1.
 */
#include "trvtool/render_command.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_writer.h"
#include "common/option_table.h"
#include "map/atlas/atlas_indexer.h"
#include "map/atlas/atlas_map.h"
#include "map/catalogue/map_drawing_objects.h"
#include "map/map_units.h"
#include "map/open_map.h"
#include "map/render/render_map_image.h"
#include "map/view_transform.h"
#include "map/zoom_table.h"
#include "platform/draw/font_faces.h"
#include "platform/faults/fault_guard.h"
#include "platform/text.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::trvtool {

namespace {

using namespace tarvo;

constexpr const char* k_render_usage =
    "usage: trvtool render MAP|ATLAS --center LAT,LON --zoom STEP [--size WxH] [--dpi 96|192]\n"
    "                      [--angle DEG] [--detail D] [--repeat N] -o OUT.png\n"
    "ATLAS is an atlas folder or its Index.tidx.\n";

// The values stand when an option is not given. The -1 of `zoom` never reaches the drawing, as
// --zoom is required and starts at 0.
struct RenderOptions {
    std::string map;
    std::string out;
    tools::LatLon centre;
    int zoom = -1;
    int width = 240;
    int height = 320;
    int scale = 1;
    int angle = 0;
    int detail = 0;
    int repeat = 1;
};

// "WxH", each side from 1 to 8192 pixels.
bool read_size(std::string_view text, RenderOptions& o) {
    const std::size_t x = text.find('x');
    long long width = 0;
    long long height = 0;
    // The missing "x" is tested first, because npos + 1 would wrap to 0 and read the whole text as
    // the height. The limits are checked on long long, before the narrowing to int, and `o`
    // changes only when both sides pass.
    if (x == std::string_view::npos || !tools::Option::read_whole(text.substr(0, x), width) ||
        !tools::Option::read_whole(text.substr(x + 1), height) || width < 1 || height < 1 ||
        width > 8192 || height > 8192) {
        return false;
    }
    o.width = static_cast<int>(width);
    o.height = static_cast<int>(height);
    return true;
}

bool read_dpi(std::string_view text, RenderOptions& o) {
    long long dpi = 0;
    if (!tools::Option::read_whole(text, dpi) || (dpi != 96 && dpi != 192)) {
        return false;
    }
    // The scale is a whole factor over 96 dpi: 96 gives 1 and 192 gives 2.
    o.scale = static_cast<int>(dpi / 96);
    return true;
}

bool parse_options(int argc, char** argv, RenderOptions& o) {
    // The options write straight into `o`, so after a failed read some fields may already be
    // changed and the caller must not use it.
    const tools::Option options[] = {
        tools::Option::position("--center", o.centre).required(),
        tools::Option::whole("--zoom", o.zoom, 0, map::k_zoom_step_count - 1).required(),
        tools::Option::custom("--size", "WIDTHxHEIGHT in pixels, each from 1 to 8192",
                              [&o](std::string_view v) { return read_size(v, o); }),
        tools::Option::custom("--dpi", "96 or 192",
                              [&o](std::string_view v) { return read_dpi(v, o); }),
        tools::Option::whole("--angle", o.angle, -360, 360),
        tools::Option::whole("--detail", o.detail, -26, 26),
        tools::Option::whole("--repeat", o.repeat, 1, 10000),
        tools::Option::text("-o", o.out).required(),
    };
    const tools::Argument arguments[] = {{"MAP", o.map}};
    const tools::CommandLine line{"trvtool", k_render_usage, options, arguments};
    // Starts at 2 to pass over the program name and the word "render".
    if (!line.read(tools::arguments_from(argc, argv, 2))) {
        return false;
    }
    // required() asks for -o to be present; this also refuses an empty name after it.
    if (o.out.empty()) {
        std::fputs(k_render_usage, stderr);
        return false;
    }
    return true;
}

}  // namespace

int render_command(int argc, char** argv) {
    RenderOptions o;
    if (!parse_options(argc, argv, o)) {
        return tools::k_bad_usage;
    }
    // Has to come before the QGuiApplication, which picks its platform when constructed.
    // "offscreen" needs no display, and a value already in the environment is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Qt is shown the program name only, so it does not take the map's options for its own. It
    // keeps a reference to this count, which must therefore outlive `application`.
    int qt_argc = 1;
    QGuiApplication application(qt_argc, argv);
    platform::install_font_stand_ins();

    ui::ScreenMetrics& metrics = ui::screen_metrics();
    // Filled before create_drawing_objects, which takes its sizes from here.
    metrics.width = o.width;
    metrics.height = o.height;
    metrics.scale_x = metrics.scale_y = o.scale;
    ui::create_drawing_objects(metrics);

    // An atlas is drawn as the program draws it: through its index, which
    // the format list knows once the atlas format is in it.
    atlas::register_atlas_format();
    // With an error code, is_directory does not throw. A path that does not exist counts as no
    // folder and is reported when opening fails below.
    std::error_code error;
    const std::string path = std::filesystem::is_directory(o.map, error)
                                 ? platform::to_utf8(atlas::index_path(platform::from_utf8(o.map)))
                                 : o.map;
    map::MapFilePtr direct = map::open_map_file(platform::from_utf8(path), map::Reporting::off);
    if (!direct) {
        std::fprintf(stderr, "trvtool: %s is no map\n", o.map.c_str());
        return 1;
    }

    map::ViewTransform transform(o.scale);
    transform.set_page_size(o.width, o.height);
    transform.set_zoom(o.zoom);
    transform.set_angle(o.angle);
    transform.set_centre(map::degrees_to_map(o.centre.longitude),
                         map::degrees_to_map(o.centre.latitude));

    map::MapDrawingObjects styles(ui::drawing_objects(), o.scale, o.scale);
    map::MapImage image;
    map::RenderRequest request;
    // A borrowed pointer: `direct` must stay alive until the last frame is drawn.
    request.map = direct.get();
    request.map_detail = o.detail;
    request.scale_x = request.scale_y = o.scale;

    std::vector<double> times;
    map::RenderOutcome outcome = map::RenderOutcome::blank;
    // Inside the program's guard, as in the program: the rendering guard then
    // finds the thread prepared and each frame costs what it costs there.
    faults::guard_program(
        [&] {
            for (int i = 0; i < o.repeat; ++i) {
                const auto started = std::chrono::steady_clock::now();
                outcome = map::render_map_image(image, transform, styles, request);
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - started;
                times.push_back(took.count());
            }
            return 0;
        },
        [](std::u16string_view report, std::uintptr_t) {
            std::fprintf(stderr, "trvtool: %s\n", platform::to_utf8(report).c_str());
        });
    // `repeat` is at least 1, so no times means that not even the first frame was completed.
    if (times.empty()) {
        return 1;
    }
    // The median needs sorted times: 3, 5, 9 gives 5, and 3, 5, 9, 11 gives (5 + 9) / 2 = 7. One
    // slow first frame hardly moves it.
    std::sort(times.begin(), times.end());
    const double median = times.size() % 2 == 1
                              ? times[times.size() / 2]
                              : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    // The image is saved even after a faulted render; only "ok" and the exit code tell of the
    // fault.
    if (!image.image.save_png(o.out)) {
        std::fprintf(stderr, "trvtool: cannot write %s\n", o.out.c_str());
        return 1;
    }
    tools::JsonWriter json;
    json.begin_object()
        .field("ok", outcome != map::RenderOutcome::faulted)
        .field("median_ms", tools::Fixed{median, 3})
        .field("repeat", o.repeat)
        .field("width", o.width)
        .field("height", o.height)
        .field("zoom", o.zoom)
        .field("output", o.out)
        .end_object()
        .end_line();
    std::fwrite(json.text().data(), 1, json.text().size(), stdout);
    return outcome == map::RenderOutcome::faulted ? 1 : 0;
}

}  // namespace tarvo::trvtool
