// tarvo-wpt: the waypoint store from the command line.
//
//   tarvo-wpt list [STORE]   every waypoint of the store as one JSON object
//                            per line, in the order the program lists them
//                            (newest first); without STORE the program's own
//                            "Waypoints.bin".

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "json_line.h"
#include "nav/waypoint_store.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/text.h"
#include "util/file_helpers.h"

namespace tarvo::wpt {
namespace {

constexpr const char* k_usage = "usage: tarvo-wpt list [STORE]\n";

// Exact degrees of the stored integer, for scripts; the program itself
// shows the single-precision conversion.
double exact_degrees(nav::WaypointUnits units) {
    return units * (360.0 / 4294967296.0);
}

std::string iso_utc(double date) {
    const std::optional<platform::SystemTime> t = platform::variant_to_system_time(date);
    if (!t) {
        return {};
    }
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", unsigned{t->year},
                  unsigned{t->month}, unsigned{t->day}, unsigned{t->hour}, unsigned{t->minute},
                  unsigned{t->second}, unsigned{t->milliseconds});
    return buffer;
}

std::string waypoint_json(const nav::Waypoint& w) {
    JsonLine line;
    line.text("name", w.name)
        .text("description", w.description)
        .text("text3", w.text3)
        .text("text4", w.text4)
        .real("latitude_deg", exact_degrees(w.latitude))
        .real("longitude_deg", exact_degrees(w.longitude))
        .integer("latitude", w.latitude)
        .integer("longitude", w.longitude)
        .real("created", w.created);
    const std::string created = w.created == 0.0 ? std::string() : iso_utc(w.created);
    if (created.empty()) {
        line.null("created_utc");
    } else {
        line.text("created_utc", created);
    }
    line.real("altitude", w.altitude)
        .real("proximity", w.proximity)
        .integer("symbol", w.symbol)
        .integer("displayMode", w.displayMode)
        .integer("colour", w.colour)
        .real("depth", w.depth)
        .boolean("has_depth", w.has_depth())
        .real("temperature", w.temperature)
        .boolean("has_temperature", w.has_temperature())
        .integer("flags", w.flags)
        .boolean("deleted", w.deleted());
    const std::string reserved =
        "[" + std::to_string(w.reserved1[0]) + "," + std::to_string(w.reserved1[1]) + "," +
        std::to_string(w.reserved1[2]) + "," + std::to_string(w.reserved2) + "]";
    line.raw("reserved", reserved);
    return line.str();
}

int list(int argc, char** argv) {
    if (argc > 1) {
        std::fputs(k_usage, stderr);
        return 2;
    }
    const bool named = argc == 1;
    nav::WaypointStore store(named ? platform::from_utf8(argv[0]) : nav::default_waypoints_path());
    using Result = nav::WaypointStore::LoadResult;
    switch (store.loadWaypoints()) {
        case Result::loaded:
            break;
        case Result::loaded_partly:
            std::fprintf(stderr, "tarvo-wpt: %s: the last record is cut short and was left out\n",
                         platform::to_utf8(store.path()).c_str());
            break;
        case Result::missing:
            if (named) {
                std::fprintf(stderr, "tarvo-wpt: %s: no such file\n",
                             platform::to_utf8(store.path()).c_str());
                return 1;
            }
            return 0;  // no waypoints saved yet
        case Result::damaged:
        case Result::open_failed:
        case Result::read_failed:
            return 1;  // the store has already said why
    }
    for (const nav::Waypoint& w : store.all()) {
        std::puts(waypoint_json(w).c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);  // the arguments after the command
};

constexpr Command k_commands[] = {
    {"list", list},
};

}  // namespace
}  // namespace tarvo::wpt

int main(int argc, char** argv) {
    if (argc >= 2) {
        for (const tarvo::wpt::Command& command : tarvo::wpt::k_commands) {
            if (std::strcmp(argv[1], command.name) == 0) {
                return command.run(argc - 2, argv + 2);
            }
        }
    }
    std::fputs(tarvo::wpt::k_usage, stderr);
    return 2;
}
