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

#include "app/ui/drawing/drawing_objects.h"
#include "app/ui/drawing/screen_metrics.h"
#include "common/json_writer.h"
#include "map/catalogue/map_drawing_objects.h"
#include "map/map_units.h"
#include "map/open_map.h"
#include "map/render/render_map_image.h"
#include "map/view_transform.h"
#include "map/zoom_table.h"
#include "platform/draw/font_faces.h"
#include "platform/faults/fault_guard.h"
#include "platform/text.h"

namespace tarvo::trvtool {

namespace {

using namespace tarvo;

constexpr const char* k_render_usage =
    "usage: trvtool render MAP --center LAT,LON --zoom STEP [--size WxH] [--dpi 96|192]\n"
    "                      [--angle DEG] [--detail D] [--repeat N] -o OUT.png\n";

struct RenderOptions {
    std::string map;
    std::string out;
    double lat = 0;
    double lon = 0;
    bool has_centre = false;
    int zoom = -1;
    int width = 240;
    int height = 320;
    int scale = 1;
    int angle = 0;
    int detail = 0;
    int repeat = 1;
};

bool parse_int(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

bool parse_options(int argc, char** argv, RenderOptions& o) {
    if (argc < 3) {
        return false;
    }
    o.map = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        char rest = 0;
        bool ok = true;
        if (flag == "--center") {
            ok = std::sscanf(value, "%lf,%lf%c", &o.lat, &o.lon, &rest) == 2 && o.lat >= -90 &&
                 o.lat <= 90 && o.lon >= -180 && o.lon <= 180;
            o.has_centre = true;
        } else if (flag == "--zoom") {
            ok = parse_int(value, 0, map::k_zoom_step_count - 1, o.zoom);
        } else if (flag == "--size") {
            ok = std::sscanf(value, "%dx%d%c", &o.width, &o.height, &rest) == 2 && o.width > 0 &&
                 o.height > 0 && o.width <= 8192 && o.height <= 8192;
        } else if (flag == "--dpi") {
            int dpi = 0;
            ok = parse_int(value, 96, 192, dpi) && (dpi == 96 || dpi == 192);
            o.scale = dpi / 96;
        } else if (flag == "--angle") {
            ok = parse_int(value, -360, 360, o.angle);
        } else if (flag == "--detail") {
            ok = parse_int(value, -26, 26, o.detail);
        } else if (flag == "--repeat") {
            ok = parse_int(value, 1, 10000, o.repeat);
        } else if (flag == "-o") {
            o.out = value;
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    return o.has_centre && o.zoom >= 0 && !o.out.empty();
}

// The view writes its centre, zoom and angle into the settings as the map
// page does; the tool keeps them away from the user's own settings.
class PrivateHome {
  public:
    PrivateHome() {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "trvtool-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            ::setenv("TARVO_HOME", path_.c_str(), 1);
            // Qt wants a private runtime folder and complains without one.
            ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 0);
        }
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;
    ~PrivateHome() {
        if (!path_.empty()) {
            std::error_code error;
            std::filesystem::remove_all(path_, error);
        }
    }

  private:
    std::string path_;
};

}  // namespace

int render_command(int argc, char** argv) {
    RenderOptions o;
    if (!parse_options(argc, argv, o)) {
        std::fputs(k_render_usage, stderr);
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const PrivateHome home;
    int qt_argc = 1;
    QGuiApplication application(qt_argc, argv);
    platform::install_font_stand_ins();

    ui::ScreenMetrics& metrics = ui::screen_metrics();
    metrics.width = o.width;
    metrics.height = o.height;
    metrics.scale_x = metrics.scale_y = o.scale;
    ui::create_drawing_objects(metrics);

    map::MapFilePtr direct = map::open_map_file(platform::from_utf8(o.map), map::Reporting::off);
    if (!direct) {
        std::fprintf(stderr, "trvtool: %s is no map\n", o.map.c_str());
        return 1;
    }

    map::ViewTransform transform(o.scale);
    transform.set_page_size(o.width, o.height);
    transform.set_zoom(o.zoom);
    transform.set_angle(o.angle);
    transform.set_centre(map::degrees_to_map(o.lon), map::degrees_to_map(o.lat));

    map::MapDrawingObjects styles(ui::drawing_objects(), o.scale, o.scale);
    map::MapImage image;
    map::RenderRequest request;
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
    if (times.empty()) {
        return 1;
    }
    std::sort(times.begin(), times.end());
    const double median = times.size() % 2 == 1
                              ? times[times.size() / 2]
                              : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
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
