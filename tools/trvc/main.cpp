// trvc: compiles OpenStreetMap data (PBF or XML) into a map file or an
// atlas folder.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/option_table.h"
#include "platform/text.h"
#include "trvc/atlas_build.h"
#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"

namespace {

using namespace tarvo;

constexpr const char* k_usage =
    "usage: trvc [--name T] [--copyright T] [--date Y-M-D] [--source T] INPUT.osm.pbf -o OUT.trv\n"
    "       trvc --atlas DIR [--tile-deg D] INPUT.osm.pbf\n";

bool parse_date(const std::string& text, map::writer::MapInfo& info) {
    unsigned year = 0, month = 0, day = 0;
    const int n = std::sscanf(text.c_str(), "%u-%u-%u", &year, &month, &day);
    if (n < 2 || year > 65535 || month < 1 || month > 12 || day > 31) {
        return false;
    }
    info.year = static_cast<std::uint16_t>(year);
    info.month = static_cast<std::uint8_t>(month);
    info.day = static_cast<std::uint8_t>(n == 3 ? day : 0);
    return true;
}

struct Arguments {
    std::string input;
    std::string output;
    std::string atlas;
    std::string name;
    std::string copyright = "© OpenStreetMap contributors, ODbL 1.0";
    std::string source = "OpenStreetMap";
    std::optional<map::writer::MapInfo> date;  // its year, month and day
    std::optional<double> tile_degrees;
};

bool parse(int argc, char** argv, Arguments& a) {
    const tools::Option options[] = {
        tools::Option::text("-o", a.output),
        tools::Option::text("--name", a.name),
        tools::Option::text("--copyright", a.copyright),
        tools::Option::custom("--date", "YEAR-MONTH-DAY",
                              [&a](std::string_view value) {
                                  map::writer::MapInfo date;
                                  if (!parse_date(std::string(value), date)) {
                                      return false;
                                  }
                                  a.date = date;
                                  return true;
                              }),
        tools::Option::text("--source", a.source),
        tools::Option::text("--atlas", a.atlas),
        tools::Option::number("--tile-deg", a.tile_degrees, trvc::k_min_tile_degrees,
                              trvc::k_max_tile_degrees)
            .wants(tools::Option::range_text("degrees", trvc::k_min_tile_degrees,
                                             trvc::k_max_tile_degrees)),
    };
    const tools::Argument arguments[] = {{"INPUT.osm.pbf", a.input}};
    if (!tools::CommandLine{"trvc", k_usage, options, arguments}.read(
            tools::arguments_from(argc, argv, 1))) {
        return false;
    }
    // One map file or one atlas; a tile size only for an atlas.
    const char* const problem = a.atlas.empty() == a.output.empty() ? "either -o or --atlas"
                                : a.tile_degrees && a.atlas.empty() ? "--tile-deg with --atlas only"
                                                                    : nullptr;
    if (problem != nullptr) {
        std::fprintf(stderr, "trvc: %s\n%s", problem, k_usage);
        return false;
    }
    return true;
}

std::string stem_of(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (const char* suffix : {".osm.pbf", ".osm.bz2", ".osm.gz", ".pbf", ".osm"}) {
        const std::size_t n = std::strlen(suffix);
        if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0) {
            return name.substr(0, name.size() - n);
        }
    }
    return name;
}

// One line on the terminal, rewritten at most a few times a second.
class Progress {
  public:
    Progress() : terminal_(isatty(STDERR_FILENO) != 0) {}
    ~Progress() { finish(); }
    void show(const char* phase, std::uint64_t done) {
        const auto now = std::chrono::steady_clock::now();
        if (!terminal_ || now - last_ < std::chrono::milliseconds(200)) {
            return;
        }
        last_ = now;
        std::fprintf(stderr, "\rtrvc: %-8s %llu   ", phase, static_cast<unsigned long long>(done));
        std::fflush(stderr);
        shown_ = true;
    }
    void finish() {
        if (shown_) {
            std::fputc('\n', stderr);
            shown_ = false;
        }
    }

  private:
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

int write_atlas(const Arguments& args, trvc::SourceData data, const trvc::CompileOptions& options,
                double tile_degrees, const trvc::ProgressFn& report, Progress& progress) {
    const trvc::AtlasResult result =
        trvc::build_atlas(std::move(data), options, args.atlas, tile_degrees, report);
    progress.finish();
    if (!result.ok) {
        if (result.tile_too_big) {
            std::fprintf(stderr,
                         "trvc: a tile of %g degrees of %s is too big for one map file (%s); "
                         "choose a smaller --tile-deg\n",
                         tile_degrees, args.input.c_str(), result.error.c_str());
        } else {
            std::fprintf(stderr, "trvc: cannot compile %s into an atlas: %s\n", args.input.c_str(),
                         result.error.c_str());
        }
        return 1;
    }
    if (result.other_maps != 0) {
        std::fprintf(stderr,
                     "trvc: %s already held %zu other map files; the index lists them too\n",
                     args.atlas.c_str(), result.other_maps);
    }
    const std::size_t expected = result.tiles + result.other_maps;
    if (static_cast<std::size_t>(result.indexed) != expected) {
        std::fprintf(stderr, "trvc: the index lists %d of the folder's %zu map files\n",
                     result.indexed, expected);
    }
    std::fprintf(stderr, "trvc: %s: %zu tiles of %g degrees, %zu objects, %d maps indexed\n",
                 args.atlas.c_str(), result.tiles, tile_degrees, result.objects, result.indexed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        return tools::k_bad_usage;
    }
    const double tile_degrees = args.tile_degrees.value_or(trvc::k_default_tile_degrees);
    trvc::CompileOptions options;
    options.info.title = platform::from_utf8(args.name.empty() ? stem_of(args.input) : args.name);
    options.info.copyright = platform::from_utf8(args.copyright);
    options.info.source = args.source;
    if (args.date) {
        options.info.year = args.date->year;
        options.info.month = args.date->month;
        options.info.day = args.date->day;
    }

    Progress progress;
    const trvc::ProgressFn report = [&](const char* phase, std::uint64_t done) {
        progress.show(phase, done);
    };
    trvc::SourceData data;
    std::string error;
    if (!trvc::read_osm(args.input, data, error, report)) {
        progress.finish();
        std::fprintf(stderr, "trvc: cannot read %s: %s\n", args.input.c_str(), error.c_str());
        return 1;
    }
    if (!args.atlas.empty()) {
        return write_atlas(args, std::move(data), options, tile_degrees, report, progress);
    }
    const trvc::CompileResult result = trvc::compile_map(data, options, report);
    progress.finish();
    if (!result.ok) {
        if (result.too_big) {
            std::fprintf(stderr,
                         "trvc: %s is too big for one map file (%s); compile it into an atlas "
                         "with --atlas DIR\n",
                         args.input.c_str(), result.error.c_str());
        } else {
            std::fprintf(stderr, "trvc: cannot compile %s: %s\n", args.input.c_str(),
                         result.error.c_str());
        }
        return 1;
    }
    if (!map::writer::save_map_file(args.output, result.bytes)) {
        std::fprintf(stderr, "trvc: cannot write %s\n", args.output.c_str());
        return 1;
    }
    std::size_t objects = 0;
    for (const trvc::LevelSummary& l : result.levels) {
        objects += l.objects;
    }
    std::fprintf(stderr,
                 "trvc: %s: %zu bytes, %zu levels, %zu objects, %u road nodes, %zu turn "
                 "restrictions from %zu relations (%zu skipped)\n",
                 args.output.c_str(), result.bytes.size(), result.levels.size(), objects,
                 result.road_nodes, result.restrictions, result.restriction_relations,
                 result.skipped_restrictions);
    return 0;
}
