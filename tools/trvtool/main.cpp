// trvtool: inspects map files. "info" prints the header, levels and counts as
// JSON; "dump" prints one JSON line per object; "route" prints the road route
// between two positions.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "map/label.h"
#include "map/map_units.h"
#include "map/object_walk.h"
#include "map/open_map.h"
#include "map/subdivision_walk.h"
#include "map/trv_map.h"
#include "nav/geodesy.h"
#include "platform/text.h"
#include "trvtool/json_writer.h"
#include "trvtool/render_command.h"

namespace {

using namespace tarvo;
using map::ObjectKind;

constexpr const char* k_usage =
    "usage: trvtool info MAP\n"
    "       trvtool dump MAP [--level N]\n"
    "       trvtool route MAP --from LAT,LON --to LAT,LON\n"
    "       trvtool render MAP --center LAT,LON --zoom STEP [--size WxH] [--dpi 96|192]\n"
    "                      [--angle DEG] [--detail D] [--repeat N] -o OUT.png\n";

constexpr const char* k_kind_names[] = {"point", "polyline", "polygon"};
constexpr ObjectKind k_kinds[] = {ObjectKind::polygon, ObjectKind::polyline, ObjectKind::point};

std::string hex(unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\"0x%04X\"", value);
    return buffer;
}

struct Counts {
    std::size_t subdivisions = 0;
    std::size_t objects[3] = {};
    bool damaged = false;
};

// Walks one level; `each` sees every decoded object.
template <class Each>
Counts walk_level(map::TrvMap& trv, const map::MapLevel& level, Each&& each) {
    Counts counts;
    map::SubdivisionWalk subdivisions(trv, level);
    while (const auto sub = subdivisions.next()) {
        ++counts.subdivisions;
        for (ObjectKind kind : k_kinds) {
            map::ObjectWalk walk(trv, level, *sub, kind);
            for (;;) {
                const map::WalkStep step = walk.next();
                if (step == map::WalkStep::damaged) {
                    counts.damaged = true;
                }
                if (step != map::WalkStep::object) {
                    break;
                }
                ++counts.objects[static_cast<int>(kind)];
                each(walk.object());
            }
        }
    }
    counts.damaged = counts.damaged || subdivisions.damaged();
    return counts;
}

int info(map::TrvMap& trv) {
    std::string out = "{";
    const map::MapInfo mi = trv.get_info();
    out += "\"title\":";
    trvtool::append_json_string(out, platform::to_utf8(mi.title));
    out += ",\"copyright\":";
    trvtool::append_json_string(out, platform::to_utf8(mi.copyright));
    out += ",\"date\":{\"year\":" + std::to_string(mi.year) +
           ",\"month\":" + std::to_string(mi.month) + ",\"day\":" + std::to_string(mi.day) + "}";
    const map::MapRect b = trv.get_bounds();
    out += ",\"bounds\":{\"west\":";
    trvtool::append_degrees(out, map::map_to_degrees(b.west));
    out += ",\"south\":";
    trvtool::append_degrees(out, map::map_to_degrees(b.south));
    out += ",\"east\":";
    trvtool::append_degrees(out, map::map_to_degrees(b.east));
    out += ",\"north\":";
    trvtool::append_degrees(out, map::map_to_degrees(b.north));
    out += "},\"min_zoom\":" + std::to_string(trv.get_min_zoom()) +
           ",\"max_zoom\":" + std::to_string(trv.get_max_zoom());
    out += ",\"source_is_garmin\":" + std::string(trv.source_is_garmin() ? "true" : "false");
    out += ",\"heights_in_feet\":" + std::string(trv.heights_in_feet() ? "true" : "false");
    out += ",\"road_nodes\":" + std::to_string(trv.node_count());
    out += ",\"restrictions\":" + std::to_string(trv.restriction_count());
    out += ",\"levels\":[";
    bool damaged = false;
    for (std::size_t l = 0; l < trv.level_count(); ++l) {
        const auto level = trv.level(l);
        if (!level) {
            damaged = true;
            break;
        }
        const Counts c = walk_level(trv, *level, [](const map::MapObject&) {});
        damaged = damaged || c.damaged;
        out += l ? "," : "";
        out += "{\"bits\":" + std::to_string(level->bits) +
               ",\"subdivisions\":" + std::to_string(c.subdivisions) +
               ",\"points\":" + std::to_string(c.objects[0]) +
               ",\"polylines\":" + std::to_string(c.objects[1]) +
               ",\"polygons\":" + std::to_string(c.objects[2]) + "}";
    }
    out += "],\"damaged\":" + std::string(damaged ? "true" : "false") + "}\n";
    std::fputs(out.c_str(), stdout);
    return damaged ? 1 : 0;
}

int dump(map::TrvMap& trv, long only_level) {
    bool damaged = false;
    std::string line;
    std::u16string text;
    for (std::size_t l = 0; l < trv.level_count(); ++l) {
        if (only_level >= 0 && static_cast<std::size_t>(only_level) != l) {
            continue;
        }
        const auto level = trv.level(l);
        if (!level) {
            damaged = true;
            break;
        }
        const Counts c = walk_level(trv, *level, [&](const map::MapObject& o) {
            line = "{\"level\":" + std::to_string(l) + ",\"kind\":\"" +
                   k_kind_names[static_cast<int>(o.kind)] + "\",\"type\":" + hex(o.type);
            text.clear();
            const map::LabelText lt = map::convert_label(o.kind, o.type, trv.heights_in_feet(),
                                                         map::LabelOptions{}, o.label, text);
            line += ",\"label\":";
            trvtool::append_json_string(line, platform::to_utf8(text));
            (void)lt;
            line += ",\"vertices\":[";
            for (std::size_t i = 0; i < o.vertices.size(); ++i) {
                line += i ? ",[" : "[";
                trvtool::append_degrees(line, map::map_to_degrees(o.vertices[i].y));
                line += ",";
                trvtool::append_degrees(line, map::map_to_degrees(o.vertices[i].x));
                line += "]";
            }
            line += "]";
            if (o.road) {
                line += ",\"road\":{\"one_way\":";
                line += (o.road_attributes & map::k_road_one_way) ? "true" : "false";
                line += ",\"nodes\":[";
                for (std::size_t i = 0; i < o.nodes.size(); ++i) {
                    line += i ? "," : "";
                    line += o.nodes[i] == map::k_no_node ? "null" : std::to_string(o.nodes[i]);
                }
                line += "]}";
            }
            line += "}\n";
            std::fputs(line.c_str(), stdout);
        });
        damaged = damaged || c.damaged;
    }
    if (damaged) {
        std::fputs("trvtool: the map file is damaged\n", stderr);
    }
    return damaged ? 1 : 0;
}

// "LAT,LON" in degrees.
bool parse_position(const char* text, map::MapPoint& at) {
    double lat = 0;
    double lon = 0;
    char rest = 0;
    if (std::sscanf(text, "%lf,%lf%c", &lat, &lon, &rest) != 2 || lat < -90 || lat > 90 ||
        lon < -180 || lon > 180) {
        return false;
    }
    at = {map::degrees_to_map(lon), map::degrees_to_map(lat)};
    return true;
}

int route(map::TrvMap& trv, map::MapPoint from, map::MapPoint to) {
    std::vector<map::MapPoint> points;
    const auto started = std::chrono::steady_clock::now();
    const bool ok = trv.find_route(from, to, points);
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    double metres = 0;
    std::string out = "{\"ok\":" + std::string(ok ? "true" : "false") + ",\"points\":[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double lat = map::map_to_degrees(points[i].y);
        const double lon = map::map_to_degrees(points[i].x);
        if (i > 0) {
            metres += nav::geoDistance(static_cast<float>(map::map_to_degrees(points[i - 1].x)),
                                       static_cast<float>(map::map_to_degrees(points[i - 1].y)),
                                       static_cast<float>(lon), static_cast<float>(lat));
        }
        out += i ? ",[" : "[";
        trvtool::append_degrees(out, lat);
        out += ",";
        trvtool::append_degrees(out, lon);
        out += "]";
    }
    char tail[96];
    std::snprintf(tail, sizeof tail, "],\"length\":%.1f,\"milliseconds\":%.3f}\n", metres,
                  took.count());
    out += tail;
    std::fputs(out.c_str(), stdout);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs(k_usage, stderr);
        return 2;
    }
    const std::string_view command = argv[1];
    if (command == "render") {
        return tarvo::trvtool::render_command(argc, argv);
    }
    long only_level = -1;
    map::MapPoint from;
    map::MapPoint to;
    if (command == "route") {
        if (argc != 7 || std::string_view(argv[3]) != "--from" ||
            std::string_view(argv[5]) != "--to" || !parse_position(argv[4], from) ||
            !parse_position(argv[6], to)) {
            std::fputs(k_usage, stderr);
            return 2;
        }
    } else if (command == "dump" && argc == 5 && std::string_view(argv[3]) == "--level") {
        only_level = std::strtol(argv[4], nullptr, 10);
    } else if (argc != 3 || (command != "info" && command != "dump")) {
        std::fputs(k_usage, stderr);
        return 2;
    }
    map::MapFilePtr file = map::open_map_file(platform::from_utf8(argv[2]), map::Reporting::off);
    auto* trv = dynamic_cast<map::TrvMap*>(file.get());
    if (trv == nullptr) {
        std::fprintf(stderr, "trvtool: %s is no map file\n", argv[2]);
        return 1;
    }
    if (command == "route") {
        return route(*trv, from, to);
    }
    return command == "info" ? info(*trv) : dump(*trv, only_level);
}
