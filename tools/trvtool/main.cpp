// trvtool: inspects map files. "info" prints the header and the levels as
// JSON without decoding any object; "stats" counts the objects of every
// level; "dump" prints one JSON line per object; "route" prints road routes;
// "render" runs trvtool-render.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include "common/json_writer.h"
#include "common/option_table.h"
#include "map/label.h"
#include "map/map_units.h"
#include "map/object_walk.h"
#include "map/open_map.h"
#include "map/subdivision_walk.h"
#include "map/trv_map.h"
#include "nav/geodesy.h"
#include "platform/text.h"
#include "trvtool/route_pairs.h"

namespace {

using namespace tarvo;
using map::ObjectKind;

// Both the subcommand dispatcher and each command's own argument reader print this text, so a
// changed option must be changed here as well as in its table.
constexpr const char* k_usage =
    "usage: trvtool info MAP\n"
    "       trvtool stats MAP\n"
    "       trvtool dump MAP [--level N]\n"
    "       trvtool route MAP --from LAT,LON --to LAT,LON\n"
    "       trvtool route MAP --pairs FILE\n"
    "       trvtool render MAP|ATLAS --center LAT,LON --zoom STEP [--size WxH] [--dpi 96|192]\n"
    "                      [--angle DEG] [--detail D] [--repeat N] -o OUT.png\n";

// Indexed by the numeric value of ObjectKind, as Counts::objects is too, so the order here must
// follow the enumerators: 0 point, 1 polyline, 2 polygon.
constexpr const char* k_kind_names[] = {"point", "polyline", "polygon"};
// The order in which walk_level visits the kinds within each subdivision, and so the order of
// dump's lines: areas first, points last.
constexpr ObjectKind k_kinds[] = {ObjectKind::polygon, ObjectKind::polyline, ObjectKind::point};

// An object's type as dump has always shown it: "0x%04X".
std::string type_code(unsigned type) {
    char digits[8];
    // Eight characters hold any 32-bit value in hexadecimal. to_chars writes no terminating zero,
    // so the text is bounded by `end` alone.
    const auto end = std::to_chars(digits, digits + sizeof digits, type, 16).ptr;
    std::string code = "0x";
    // Pads to four digits: 0x2a gives "2a" and two zeros, so "0x002A". A five-digit type such as
    // 0x10f04 would give -1, which the max turns into no padding; unclamped it would become a huge
    // count.
    code.append(std::max<std::ptrdiff_t>(0, 4 - (end - digits)), '0');
    // to_chars writes small letters. Only the digits are raised, so the "x" of the prefix stays
    // small.
    std::transform(digits, end, std::back_inserter(code),
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    return code;
}

// Degrees as the inspector writes them: seven decimals, about a centimetre.
tools::Fixed degrees(std::int32_t units) {
    return {map::map_to_degrees(units), 7};
}

// Leaves the writer's text in place: a caller that prints line by line has to clear the writer
// afterwards, or the earlier lines go out again.
void print(const tools::JsonWriter& json) {
    std::fwrite(json.text().data(), 1, json.text().size(), stdout);
}

struct Counts {
    std::size_t subdivisions = 0;
    // Indexed by static_cast<int>(ObjectKind), so stats reads points at 0, polylines at 1 and
    // polygons at 2.
    std::size_t objects[3] = {};
    bool damaged = false;
};

// Walks one level; `each` sees every decoded object.
template <class Each>
Counts walk_level(map::TrvMap& trv, const map::MapLevel& level, Each&& each) {
    Counts counts;
    map::SubdivisionWalk subdivisions(trv, level);
    // An empty result ends the loop both at the end of the level and on damage, which is why
    // damaged() is asked after it.
    while (const auto sub = subdivisions.next()) {
        ++counts.subdivisions;
        for (ObjectKind kind : k_kinds) {
            map::ObjectWalk walk(trv, level, *sub, kind);
            for (;;) {
                const map::WalkStep step = walk.next();
                if (step == map::WalkStep::damaged) {
                    // Damage ends the walk of this kind only. The other kinds and the later
                    // subdivisions are still visited, so the counts cover what could be read, and
                    // the flag stays set for the caller.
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
    const map::MapInfo mi = trv.get_info();
    const map::MapRect b = trv.get_bounds();
    tools::JsonWriter json;
    json.begin_object()
        .field("title", platform::to_utf8(mi.title))
        .field("copyright", platform::to_utf8(mi.copyright))
        .key("date")
        .begin_object()
        .field("year", mi.year)
        .field("month", mi.month)
        .field("day", mi.day)
        .end_object()
        .key("bounds")
        .begin_object()
        .field("west", degrees(b.west))
        .field("south", degrees(b.south))
        .field("east", degrees(b.east))
        .field("north", degrees(b.north))
        .end_object()
        .field("min_zoom", trv.get_min_zoom())
        .field("max_zoom", trv.get_max_zoom())
        .field("source_is_garmin", trv.source_is_garmin())
        .field("heights_in_feet", trv.heights_in_feet())
        .field("road_nodes", trv.node_count())
        .field("restrictions", trv.restriction_count())
        .key("levels")
        .begin_array();
    // The subdivision records only: no object is decoded, so a map of any
    // size answers at once (the object counts are stats').
    bool damaged = false;
    // Levels already written stay in the output when a later one cannot be read. The loop stops
    // there, but the array and object are still closed, so the line remains valid JSON with
    // "damaged" true and the exit code is 1.
    for (std::size_t l = 0; l < trv.level_count(); ++l) {
        const auto level = trv.level(l);
        if (!level) {
            damaged = true;
            break;
        }
        map::SubdivisionWalk subdivisions(trv, *level);
        std::size_t count = 0;
        while (subdivisions.next()) {
            ++count;
        }
        // Once set, the flag is kept: a sound level after a damaged one must not reset it.
        damaged = damaged || subdivisions.damaged();
        json.begin_object().field("bits", level->bits).field("subdivisions", count).end_object();
    }
    json.end_array().field("damaged", damaged).end_object().end_line();
    print(json);
    return damaged ? 1 : 0;
}

// Every object of every level decoded and counted.
int stats(map::TrvMap& trv) {
    tools::JsonWriter json;
    json.begin_object().key("levels").begin_array();
    bool damaged = false;
    for (std::size_t l = 0; l < trv.level_count(); ++l) {
        const auto level = trv.level(l);
        if (!level) {
            damaged = true;
            break;
        }
        std::size_t vertices = 0;
        std::size_t roads = 0;
        // walk_level counts objects by kind. Roads and vertices cut across the kinds, so the
        // callback adds them up here, afresh for each level.
        const Counts c = walk_level(trv, *level, [&](const map::MapObject& o) {
            vertices += o.vertices.size();
            roads += o.road ? 1 : 0;
        });
        damaged = damaged || c.damaged;
        json.begin_object()
            .field("bits", level->bits)
            .field("subdivisions", c.subdivisions)
            .field("points", c.objects[0])
            .field("polylines", c.objects[1])
            .field("polygons", c.objects[2])
            .field("roads", roads)
            .field("vertices", vertices)
            .end_object();
    }
    json.end_array().field("damaged", damaged).end_object().end_line();
    print(json);
    if (damaged) {
        // The message goes to stderr because stdout carries the JSON, which a script must still be
        // able to parse.
        std::fputs("trvtool: the map file is damaged\n", stderr);
    }
    return damaged ? 1 : 0;
}

// A negative `only_level` means every level. A number past the last level matches nothing, so
// nothing is printed and the result is 0.
int dump(map::TrvMap& trv, long only_level) {
    bool damaged = false;
    tools::JsonWriter json;
    std::u16string text;
    for (std::size_t l = 0; l < trv.level_count(); ++l) {
        // The sign is tested before the cast, since -1 as a size_t would be a huge number that
        // matches no level. Skipped levels are not even opened, so damage in them does not affect
        // the result.
        if (only_level >= 0 && static_cast<std::size_t>(only_level) != l) {
            continue;
        }
        const auto level = trv.level(l);
        if (!level) {
            damaged = true;
            break;
        }
        const Counts c = walk_level(trv, *level, [&](const map::MapObject& o) {
            // One buffer serves every label; it is emptied first so that nothing of the previous
            // object's label can remain.
            text.clear();
            map::convert_label(o.kind, o.type, trv.heights_in_feet(), map::LabelOptions{}, o.label,
                               text);
            json.begin_object()
                .field("level", l)
                .field("kind", k_kind_names[static_cast<int>(o.kind)])
                .field("type", type_code(o.type))
                .field("label", platform::to_utf8(text))
                .key("vertices")
                .begin_array();
            for (const map::MapPoint& v : o.vertices) {
                // Vertices are written latitude first, the order of the command line's LAT,LON,
                // though a MapPoint is x (longitude) before y.
                json.begin_array().value(degrees(v.y)).value(degrees(v.x)).end_array();
            }
            json.end_array();
            if (o.road) {
                json.key("road")
                    .begin_object()
                    .field("one_way", (o.road_attributes & map::k_road_one_way) != 0)
                    .key("nodes")
                    .begin_array();
                for (const auto node : o.nodes) {
                    // A missing node is written as null instead of being left out, so the array
                    // keeps one item for each entry of `nodes` and positions still match.
                    if (node == map::k_no_node) {
                        json.null();
                    } else {
                        json.value(node);
                    }
                }
                json.end_array().end_object();
            }
            json.end_object().end_line();
            // Each object is printed and cleared at once, so the writer never holds more than one
            // line however large the map is. Objects before a damaged spot have therefore already
            // been printed when the damage is found.
            print(json);
            json.clear();
        });
        damaged = damaged || c.damaged;
    }
    if (damaged) {
        std::fputs("trvtool: the map file is damaged\n", stderr);
    }
    return damaged ? 1 : 0;
}

// One route as a JSON line: found or not, its points, its length in metres
// and the time it took (the first route of a map includes reading its road
// network).
bool route(map::TrvMap& trv, map::MapPoint from, map::MapPoint to, tools::JsonWriter& json) {
    std::vector<map::MapPoint> points;
    // Only find_route lies between the two clock readings; measuring the length and writing the
    // JSON are not timed.
    const auto started = std::chrono::steady_clock::now();
    const bool ok = trv.find_route(from, to, points);
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    double metres = 0;
    json.begin_object().field("ok", ok).key("points").begin_array();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The length is the sum of the legs between neighbouring points. The first point has no
        // leg behind it, so a route of no points or one point has length 0.
        if (i > 0) {
            metres += nav::geoDistance(static_cast<float>(map::map_to_degrees(points[i - 1].x)),
                                       static_cast<float>(map::map_to_degrees(points[i - 1].y)),
                                       static_cast<float>(map::map_to_degrees(points[i].x)),
                                       static_cast<float>(map::map_to_degrees(points[i].y)));
        }
        json.begin_array().value(degrees(points[i].y)).value(degrees(points[i].x)).end_array();
    }
    json.end_array()
        .field("length", tools::Fixed{metres, 1})
        .field("milliseconds", tools::Fixed{took.count(), 3})
        .end_object()
        .end_line();
    print(json);
    json.clear();
    return ok;
}

// The order turns round here: LatLon is written latitude first, while MapPoint takes x, the
// longitude, first. Swapping the two would still compile.
map::MapPoint map_point(tools::LatLon at) {
    return {map::degrees_to_map(at.longitude), map::degrees_to_map(at.latitude)};
}

// Runs `inspect` on the map file at `path`, or says why there is none.
template <class Inspect>
int with_map(const std::string& path, Inspect&& inspect) {
    // `file` owns the map and `trv` only borrows it, so `inspect` must not keep the reference
    // after it returns.
    const map::MapFilePtr file = map::open_map_file(platform::from_utf8(path), map::Reporting::off);
    // The cast gives null both when nothing was opened and when the map is of another class, so
    // one test covers both cases.
    auto* trv = dynamic_cast<map::TrvMap*>(file.get());
    if (trv == nullptr) {
        std::fprintf(stderr, "trvtool: %s is no map file\n", path.c_str());
        return 1;
    }
    return inspect(*trv);
}

// The commands, each given the arguments after its name.
using Args = std::span<const std::string_view>;

// A command whose only argument is the map: `inspect` runs on it.
int map_only_command(Args args, int (*inspect)(map::TrvMap&)) {
    std::string path;
    // The table refers to `path`, and read() fills it through that reference. `path` therefore has
    // a usable value only after read() succeeds.
    const tools::Argument arguments[] = {{"MAP", path}};
    if (!tools::CommandLine{"trvtool", k_usage, {}, arguments}.read(args)) {
        return tools::k_bad_usage;
    }
    return with_map(path, inspect);
}

int info_command(Args args) {
    return map_only_command(args, info);
}

int stats_command(Args args) {
    return map_only_command(args, stats);
}

int dump_command(Args args) {
    std::string path;
    long level = -1;  // every level
    // The range starts at 0, so the initial -1 cannot be typed by the user and keeps meaning that
    // no level was chosen.
    const tools::Option options[] = {
        tools::Option::whole("--level", level, 0, LONG_MAX).wants("a level number, 0 or more")};
    const tools::Argument arguments[] = {{"MAP", path}};
    if (!tools::CommandLine{"trvtool", k_usage, options, arguments}.read(args)) {
        return tools::k_bad_usage;
    }
    return with_map(path, [level](map::TrvMap& trv) { return dump(trv, level); });
}

// The trips of a pairs file; nothing is routed unless every line reads.
bool read_trips_file(const std::string& path, std::vector<trvtool::Trip>& trips) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "trvtool: cannot read %s\n", path.c_str());
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    trvtool::TripList list = trvtool::read_trips(text);
    // Lines are counted from 1, which leaves 0 free to mean that all of them were read.
    if (list.bad_line != 0) {
        std::fprintf(stderr, "trvtool: %s line %zu: wants LAT,LON LAT,LON\n", path.c_str(),
                     list.bad_line);
        return false;
    }
    // Reached only when the whole file reads, so on failure the caller's `trips` is left
    // untouched.
    trips = std::move(list.trips);
    return true;
}

int route_command(Args args) {
    std::string path;
    std::optional<tools::LatLon> from;
    std::optional<tools::LatLon> to;
    std::optional<std::string> pairs;
    const tools::Option options[] = {
        tools::Option::position("--from", from),
        tools::Option::position("--to", to),
        tools::Option::text("--pairs", pairs),
    };
    const tools::Argument arguments[] = {{"MAP", path}};
    if (!tools::CommandLine{"trvtool", k_usage, options, arguments}.read(args)) {
        return tools::k_bad_usage;
    }
    // The first test refuses both forms together and neither of them; the second refuses half a
    // pair. With --from alone, false == true passes the first test, but from and to differ, so the
    // second refuses it.
    if (pairs.has_value() == (from.has_value() || to.has_value()) ||
        from.has_value() != to.has_value()) {
        std::fputs("trvtool: route wants --from and --to, or --pairs\n", stderr);
        std::fputs(k_usage, stderr);
        return tools::k_bad_usage;
    }
    std::vector<trvtool::Trip> trips;
    // The trips are read before the map is opened, so a bad line is reported without loading the
    // map.
    if (pairs) {
        if (!read_trips_file(*pairs, trips)) {
            return 1;
        }
    } else {
        // Both positions are set here: without --pairs, the check above lets through only a
        // complete --from and --to.
        trips.push_back(trvtool::Trip{*from, *to});
    }
    return with_map(path, [&](map::TrvMap& trv) {
        tools::JsonWriter json;
        bool all = true;
        for (const trvtool::Trip& trip : trips) {
            // route() stands left of && so that it runs for every trip; with `all` first, one
            // failed route would skip the rest.
            all = route(trv, map_point(trip.from), map_point(trip.to), json) && all;
        }
        // A pairs file says per line which routes were found.
        return all || pairs ? 0 : 1;
    });
}

// "render" is absent because main hands it over before this table is searched.
constexpr tools::Subcommand k_commands[] = {
    {"info", info_command},
    {"stats", stats_command},
    {"dump", dump_command},
    {"route", route_command},
};

// Drawing needs Qt, which the other commands do without: "render" becomes
// the drawing program installed beside this one, with the same arguments.
int run_render(int argc, char** argv) {
    std::string folder;
    char own[4096];
    // readlink adds no terminating zero, so the path is taken by the length it returns.
    const ssize_t n = ::readlink("/proc/self/exe", own, sizeof own - 1);
    if (n > 0) {
        folder.assign(own, static_cast<std::size_t>(n));
        // Cuts after the last slash and keeps the slash: "/opt/bin/trvtool" has it at index 8, so
        // erasing from 9 leaves "/opt/bin/".
        folder.erase(folder.find_last_of('/') + 1);
    }
    std::string program = folder + "trvtool-render";
    // A copy of the arguments, since execv needs a list ending in a null pointer and the first
    // entry is replaced by the new program's name. `program` must stay unchanged from here on,
    // because args[0] points into it.
    std::vector<char*> args(argv, argv + argc);
    args[0] = program.data();
    args.push_back(nullptr);
    ::execv(program.c_str(), args.data());
    // execv returns only when it fails; on success this process has become the drawing program and
    // its exit code is the one the shell sees.
    std::fprintf(stderr, "trvtool: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before any option is parsed, because the drawing program reads its own arguments. The
    // argc test comes first, so argv[1] is looked at only when there is one.
    if (argc >= 2 && std::string_view(argv[1]) == "render") {
        return run_render(argc, argv);
    }
    const std::vector<std::string_view> args = tools::arguments_from(argc, argv, 1);
    return tools::run_subcommand(args, k_commands, k_usage);
}
