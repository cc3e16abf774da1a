// tarvo-wpt: the waypoint store from the command line.
//
//   tarvo-wpt list [STORE]   every waypoint of the store as one JSON object
//                            per line, in the order the program lists them
//                            (newest first); without STORE the program's own
//                            "Waypoints.bin".
//   tarvo-wpt import FILE [STORE]
//                            the waypoints of a MapSource or GPX file (.gdb,
//                            .mps or .gpx, told by its content) added to the
//                            store, which is started when there is none yet.
//   tarvo-wpt export FILE.gdb|FILE.mps|FILE.gpx [STORE]
//                            the store written into a new file of the format
//                            its extension names; the file appears under its
//                            name only once every byte is written.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_writer.h"
#include "common/option_table.h"
#include "exchange/waypoint_exchange.h"
#include "nav/waypoint_store.h"
#include "platform/file.h"
#include "platform/file_mapping.h"
#include "platform/format.h"
#include "platform/text.h"
#include "util/file_helpers.h"
#include "util/iso_time.h"

namespace tarvo::wpt {
namespace {

constexpr const char* k_usage =
    "usage: tarvo-wpt list [STORE]\n"
    "       tarvo-wpt import FILE [STORE]\n"
    "       tarvo-wpt export FILE.gdb|FILE.mps|FILE.gpx [STORE]\n";

// Exact degrees of the stored integer, for scripts; the program itself
// shows the single-precision conversion.
double exact_degrees(nav::WaypointUnits units) {
    return units * (360.0 / 4294967296.0);
}

// One line of `tarvo-wpt list`.
void write_waypoint(tools::JsonWriter& json, const nav::Waypoint& w) {
    using platform::to_utf8;
    using tools::Shortest;
    json.begin_object()
        .field("name", to_utf8(w.name))
        .field("description", to_utf8(w.description))
        .field("text3", to_utf8(w.text3))
        .field("text4", to_utf8(w.text4))
        .field("latitude_deg", Shortest(exact_degrees(w.latitude)))
        .field("longitude_deg", Shortest(exact_degrees(w.longitude)))
        .field("latitude", w.latitude)
        .field("longitude", w.longitude)
        .field("created", Shortest(w.created));
    std::string created;
    if (w.created != 0.0) {
        util::append_iso_utc(created, w.created, util::Milliseconds::always);
    }
    if (created.empty()) {
        json.null_field("created_utc");
    } else {
        json.field("created_utc", created);
    }
    json.field("altitude", Shortest(w.altitude))
        .field("proximity", Shortest(w.proximity))
        .field("symbol", w.symbol)
        .field("displayMode", w.displayMode)
        .field("colour", w.colour)
        .field("depth", Shortest(w.depth))
        .field("has_depth", w.has_depth())
        .field("temperature", Shortest(w.temperature))
        .field("has_temperature", w.has_temperature())
        .field("flags", w.flags)
        .field("deleted", w.deleted())
        .key("reserved")
        .begin_array()
        .value(w.reserved1[0])
        .value(w.reserved1[1])
        .value(w.reserved1[2])
        .value(w.reserved2)
        .end_array()
        .end_object()
        .end_line();
}

// Loads the store; nothing when it can be used, else the exit code (the
// reason is told). A store named on the command line must exist unless the
// command may start it.
enum class Missing { refused, starts_empty };

std::optional<int> load_store(nav::WaypointStore& store, bool named, Missing missing) {
    using Result = nav::WaypointStore::LoadResult;
    switch (store.loadWaypoints()) {
        case Result::loaded:
            return std::nullopt;
        case Result::loaded_partly:
            std::fprintf(stderr, "tarvo-wpt: %s: the last record is cut short and was left out\n",
                         platform::to_utf8(store.path()).c_str());
            return std::nullopt;
        case Result::missing:
            if (named && missing == Missing::refused) {
                std::fprintf(stderr, "tarvo-wpt: %s: no such file\n",
                             platform::to_utf8(store.path()).c_str());
                return 1;
            }
            return std::nullopt;  // no waypoints saved yet
        case Result::damaged:
        case Result::open_failed:
        case Result::read_failed:
            return 1;  // the store has already said why
    }
    return 1;
}

using Args = std::span<const std::string_view>;

// The command's FILE (when it has one) and STORE from `args`; false after
// telling the usage.
bool read_arguments(Args args, std::string* file, std::string& store) {
    std::vector<tools::Argument> arguments;
    if (file != nullptr) {
        arguments.push_back({"FILE", *file});
    }
    arguments.push_back({"STORE", store, false});
    return tools::CommandLine{"tarvo-wpt", k_usage, {}, arguments}.read(args);
}

std::u16string store_path(const std::string& store) {
    return store.empty() ? nav::default_waypoints_path() : platform::from_utf8(store);
}

int list(Args args) {
    std::string named;
    if (!read_arguments(args, nullptr, named)) {
        return tools::k_bad_usage;
    }
    nav::WaypointStore store(store_path(named));
    if (const std::optional<int> failed = load_store(store, !named.empty(), Missing::refused)) {
        return *failed;
    }
    tools::JsonWriter json;
    for (const nav::Waypoint& w : store.all()) {
        write_waypoint(json, w);
        std::fwrite(json.text().data(), 1, json.text().size(), stdout);
        json.clear();
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int import_file(Args args) {
    std::string path;
    std::string named;
    if (!read_arguments(args, &path, named)) {
        return tools::k_bad_usage;
    }
    nav::WaypointStore store(store_path(named));
    if (const std::optional<int> failed =
            load_store(store, !named.empty(), Missing::starts_empty)) {
        return *failed;
    }
    const platform::FileMapping file = platform::FileMapping::open(platform::from_utf8(path));
    if (!file.is_open()) {
        std::fprintf(stderr, "tarvo-wpt: %s: %s\n", path.c_str(), std::strerror(file.error()));
        return 1;
    }
    const exchange::ExchangeFormat* format = exchange::detect_format(file.view());
    if (format == nullptr) {
        std::fprintf(stderr, "tarvo-wpt: %s: not a MapSource or GPX file\n", path.c_str());
        return 1;
    }
    int count = 0;
    format->create_reader(file.view())->read(store, count);
    if (!store.saveWaypoints()) {
        return 1;  // the store has said why
    }
    std::fprintf(stderr, "tarvo-wpt: %d waypoints imported\n", count);
    return 0;
}

int export_file(Args args) {
    std::string path;
    std::string named;
    if (!read_arguments(args, &path, named)) {
        return tools::k_bad_usage;
    }
    const std::string_view name(path);
    const auto ends_with = [name](std::string_view extension) {
        if (name.size() < extension.size()) {
            return false;
        }
        const std::string_view tail = name.substr(name.size() - extension.size());
        for (std::size_t i = 0; i < tail.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(tail[i])) != extension[i]) {
                return false;
            }
        }
        return true;
    };
    const exchange::ExchangeFormat* format = nullptr;
    std::string extensions;
    for (const exchange::ExchangeFormat& f : exchange::exporters()) {
        const std::string extension = "." + platform::to_utf8(f.extension);
        extensions += (extensions.empty() ? "" : " or ") + extension;
        if (ends_with(extension)) {
            format = &f;
        }
    }
    if (format == nullptr) {
        std::fprintf(stderr, "tarvo-wpt: %s: the name ends in no format's extension (%s)\n",
                     path.c_str(), extensions.c_str());
        std::fputs(k_usage, stderr);
        return tools::k_bad_usage;
    }
    nav::WaypointStore store(store_path(named));
    if (const std::optional<int> failed = load_store(store, !named.empty(), Missing::refused)) {
        return *failed;
    }
    // Put in place only when complete, as the program's export does.
    platform::ReplacingFile file = platform::ReplacingFile::create(platform::from_utf8(path));
    if (!file.is_open()) {
        std::fprintf(stderr, "tarvo-wpt: %s: %s\n", path.c_str(), std::strerror(file.error()));
        return 1;
    }
    if (!format->create_writer()->write(store, file.file()) || !file.commit()) {
        std::fprintf(stderr, "tarvo-wpt: %s: %s\n", path.c_str(), std::strerror(file.error()));
        return 1;
    }
    return 0;
}

constexpr tools::Subcommand k_commands[] = {
    {"list", list},
    {"import", import_file},
    {"export", export_file},
};

}  // namespace
}  // namespace tarvo::wpt

int main(int argc, char** argv) {
    using namespace tarvo;
    const std::vector<std::string_view> args = tools::arguments_from(argc, argv, 1);
    return tools::run_subcommand(args, wpt::k_commands, wpt::k_usage);
}
