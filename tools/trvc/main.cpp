// trvc: compiles OpenStreetMap data (PBF or XML) into a map file or an
// atlas folder.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/option_table.h"
#include "platform/text.h"
#include "trvc/atlas_build.h"
#include "trvc/map_compiler.h"
#include "trvc/osm_reader.h"
#include "util/parallel.h"

namespace {

using namespace tarvo;

// Ends with a newline, since parse prints it as the last part of its own messages.
constexpr const char* k_usage =
    "usage: trvc [--name T] [--copyright T] [--date Y-M-D] [--source T] [-j N]\n"
    "            [--node-index TYPE] INPUT.osm.pbf -o OUT.trv\n"
    "       trvc --atlas DIR [--tile-deg D] [-j N] [--node-index TYPE] INPUT.osm.pbf\n"
    "       trvc --atlas DIR [--tile-deg D] --plan [--plan-jobs N] INPUT.osm.pbf\n"
    "       trvc --atlas DIR [--tile-deg D] [-j N] --tile MEMBER[,MEMBER...] INPUT.osm.pbf\n"
    "       trvc --atlas DIR --index\n";

// Takes a year and month with or without a day: "2024-5" reads two numbers and leaves the day at
// 0. `info` is written only after the checks pass, and only its three date fields.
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

// The optional fields tell an option that was not given from one given its default value; parse
// needs that to refuse options that do not fit together, and the code that uses them fills in the
// defaults.
struct Arguments {
    std::string input;
    std::string output;
    std::string atlas;
    std::string name;
    std::string copyright = "© OpenStreetMap contributors, ODbL 1.0";
    std::string source = "OpenStreetMap";
    std::optional<map::writer::MapInfo> date;  // its year, month and day
    std::optional<double> tile_degrees;
    std::optional<unsigned> threads;
    std::string node_index = std::string(trvc::k_compact_index);
    bool plan = false;
    std::optional<std::size_t> plan_jobs;
    std::vector<std::string> members;  // of --tile
    bool index_only = false;
};

// Empty parts are dropped: "a,,b" gives "a" and "b", and a text of commas alone gives an empty
// list.
std::vector<std::string> split_list(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        // Without a further comma, find returns npos, and the minimum turns that into the end of
        // the text.
        const std::size_t comma = std::min(text.find(','), text.size());
        if (comma > 0) {
            out.emplace_back(text.substr(0, comma));
        }
        // After the last part, comma + 1 would reach past the end, which remove_prefix does not
        // allow.
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return out;
}

// Checks in two stages: each value while the options are read, then how the options go together.
// The lambdas write into `a` by reference, so it may be partly filled when the result is false.
bool parse(int argc, char** argv, Arguments& a) {
    const tools::Option options[] = {
        tools::Option::text("-o", a.output),
        tools::Option::text("--name", a.name),
        tools::Option::text("--copyright", a.copyright),
        tools::Option::custom("--date", "YEAR-MONTH-DAY",
                              [&a](std::string_view value) {
                                  // Parsed into a local first, so a bad date leaves a.date unset.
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
        tools::Option::whole("-j", a.threads, 1, 1024),
        tools::Option::custom("--node-index", "compact or a libosmium index type",
                              [&a](std::string_view value) {
                                  const std::vector<std::string> types = trvc::node_index_types();
                                  // Only the part before the first comma is looked up among the
                                  // index types; the whole value is kept, so whatever follows the
                                  // type is passed on with it. Without a comma, the whole value is
                                  // the type.
                                  const std::string_view type = value.substr(0, value.find(','));
                                  if (std::find(types.begin(), types.end(), type) == types.end()) {
                                      return false;
                                  }
                                  a.node_index = std::string(value);
                                  return true;
                              }),
        tools::Option::flag("--plan", a.plan),
        tools::Option::whole("--plan-jobs", a.plan_jobs, 1, 1000000),
        tools::Option::custom("--tile", "member names separated by commas",
                              [&a](std::string_view value) {
                                  a.members = split_list(value);
                                  // Refusing an empty list lets the rest of the program take empty
                                  // `members` to mean that --tile was not given.
                                  return !a.members.empty();
                              }),
        tools::Option::flag("--index", a.index_only),
    };
    const tools::Argument arguments[] = {{"INPUT.osm.pbf", a.input, false}};
    if (!tools::CommandLine{"trvc", k_usage, options, arguments}.read(
            tools::arguments_from(argc, argv, 1))) {
        return false;
    }
    // One map file or one atlas; the atlas's own options only with it; an
    // input for everything but the index.
    const bool atlas_only =
        a.tile_degrees || a.plan || a.plan_jobs || !a.members.empty() || a.index_only;
    // The first test that holds gives the message. Equal emptiness of atlas and output means that
    // both or neither were given. The flags add up as 0 or 1, so a sum above 1 means two modes at
    // once. The input test fails in two ways, an index run with an input or another run without
    // one, and the inner choice tells them apart.
    const char* const problem =
        a.atlas.empty() == a.output.empty() ? "either -o or --atlas"
        : atlas_only && a.atlas.empty() ? "--tile-deg, --plan, --tile and --index with --atlas only"
        : a.plan_jobs && !a.plan        ? "--plan-jobs with --plan only"
        : a.plan + !a.members.empty() + a.index_only > 1 ? "one of --plan, --tile and --index"
        : a.index_only != a.input.empty() ? (a.index_only ? "--index takes no input" : "no input")
                                          : nullptr;
    if (problem != nullptr) {
        std::fprintf(stderr, "trvc: %s\n%s", problem, k_usage);
        return false;
    }
    return true;
}

// Turns "/data/andorra.osm.pbf" into "andorra". For a path without a slash, npos + 1 wraps to 0
// and the whole path is the name.
std::string stem_of(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    // Longer endings come before the shorter ones they contain: with ".pbf" first,
    // "andorra.osm.pbf" would become "andorra.osm".
    for (const char* suffix : {".osm.pbf", ".osm.bz2", ".osm.gz", ".pbf", ".osm"}) {
        const std::size_t n = std::strlen(suffix);
        // A name that is nothing but the suffix is kept whole, so the result is not cut down to
        // nothing.
        if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0) {
            return name.substr(0, name.size() - n);
        }
    }
    return name;
}

// One line on the terminal, rewritten at most a few times a second.
class Progress {
  public:
    // When stderr is not a terminal, show prints nothing, which keeps carriage returns out of log
    // files.
    Progress() : terminal_(isatty(STDERR_FILENO) != 0) {}
    // Ends an open progress line on whichever path the object's scope is left.
    ~Progress() { finish(); }
    void show(const char* phase, std::uint64_t done) {
        const auto now = std::chrono::steady_clock::now();
        // Calls that come too soon are dropped, not queued, so the last number on screen can lag
        // behind the true count.
        if (!terminal_ || now - last_ < std::chrono::milliseconds(200)) {
            return;
        }
        last_ = now;
        // The carriage return goes back to the start of the same line, and the trailing spaces
        // cover what is left of a slightly longer one before. Without a newline the text needs the
        // explicit flush.
        std::fprintf(stderr, "\rtrvc: %-8s %llu   ", phase, static_cast<unsigned long long>(done));
        std::fflush(stderr);
        shown_ = true;
    }
    // Called before any other message, so that the message starts on a line of its own. Calling it
    // again does nothing until show has printed once more.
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

// Turns the result of a build into messages and the exit status: 1 for a failed build, 0
// otherwise.
int report_atlas(const Arguments& args, const trvc::AtlasResult& result, double tile_degrees) {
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
    // A run for chosen members reports just those and returns before the index figures are looked
    // at.
    if (!args.members.empty()) {
        std::fprintf(stderr, "trvc: %s: %zu tiles%s, %zu objects\n", args.atlas.c_str(),
                     result.tiles, result.overview ? " and the overview" : "", result.objects);
        return 0;
    }
    if (result.other_maps != 0) {
        std::fprintf(stderr,
                     "trvc: %s already held %zu other map files; the index lists them too\n",
                     args.atlas.c_str(), result.other_maps);
    }
    // Every map file the folder should hold: 12 tiles, an overview and 2 other maps make 15. A
    // different number in the index is reported, but the run still counts as a success.
    const std::size_t expected = result.tiles + (result.overview ? 1 : 0) + result.other_maps;
    if (static_cast<std::size_t>(result.indexed) != expected) {
        std::fprintf(stderr, "trvc: the index lists %d of the folder's %zu map files\n",
                     result.indexed, expected);
    }
    std::fprintf(stderr, "trvc: %s: %zu tiles of %g degrees%s, %zu objects, %d maps indexed\n",
                 args.atlas.c_str(), result.tiles, tile_degrees,
                 result.overview ? " and the overview" : "", result.objects, result.indexed);
    return 0;
}

// Runs one of three jobs: rebuild the index, print a plan, or compile tiles. parse has already
// made sure that at most one of the special modes is set.
int run_atlas(const Arguments& args, const trvc::CompileOptions& options,
              const trvc::ProgressFn& report, Progress& progress) {
    const double tile_degrees = args.tile_degrees.value_or(trvc::k_default_tile_degrees);
    // Comes first because an index run has no input to plan or build from.
    if (args.index_only) {
        const trvc::AtlasResult result = trvc::index_atlas(args.atlas);
        if (!result.ok) {
            std::fprintf(stderr, "trvc: %s\n", result.error.c_str());
            return 1;
        }
        std::fprintf(stderr, "trvc: %s: %d maps indexed\n", args.atlas.c_str(), result.indexed);
        return 0;
    }
    trvc::AtlasOptions atlas;
    atlas.tile_degrees = tile_degrees;
    // The thread count has been settled in main, from -j or the number of cores, and is reused
    // here.
    atlas.threads = static_cast<unsigned>(options.level_threads);
    atlas.node_index = args.node_index;
    atlas.members = args.members;
    if (args.plan) {
        const trvc::AtlasPlan plan =
            trvc::plan_atlas(args.input, atlas, args.plan_jobs.value_or(0), report);
        progress.finish();
        if (!plan.ok) {
            std::fprintf(stderr, "trvc: %s\n", plan.error.c_str());
            return 1;
        }
        // The plan goes to stdout while messages and progress go to stderr, so a script can read
        // it without filtering. Each line is one job with its members separated by commas, which
        // is the form --tile takes: members a and b are printed as "a,b".
        for (const std::vector<std::string>& job : plan.jobs) {
            for (std::size_t i = 0; i < job.size(); ++i) {
                std::printf("%s%s", i == 0 ? "" : ",", job[i].c_str());
            }
            std::printf("\n");
        }
        return 0;
    }
    const trvc::AtlasResult result =
        trvc::build_atlas(args.input, options, args.atlas, atlas, report);
    progress.finish();
    return report_atlas(args, result, tile_degrees);
}

}  // namespace

// Sets the environment, reads the arguments, fills the options shared by both kinds of output,
// then either hands over to run_atlas or reads, compiles and saves one map. The environment must
// be set before any input is opened, as the reader picks up its queue sizes from there.
int main(int argc, char** argv) {
    // The reader decodes blocks faster than the compiler takes them: a
    // short queue of decoded blocks keeps memory down without slowing the
    // compiler. A value the user set stays.
    setenv("OSMIUM_MAX_OSMDATA_QUEUE_SIZE", "4", 0);
    setenv("OSMIUM_MAX_WORK_QUEUE_SIZE", "4", 0);
    Arguments args;
    if (!parse(argc, argv, args)) {
        return tools::k_bad_usage;
    }
    trvc::CompileOptions options;
    // A single map builds its levels on as many cores; an atlas compiles
    // its tiles on them, and the levels of its overview.
    options.level_threads = args.threads.value_or(util::core_count());
    // Without --name the title comes from the input's file name. The texts arrive as UTF-8 and are
    // converted here.
    options.info.title = platform::from_utf8(args.name.empty() ? stem_of(args.input) : args.name);
    options.info.copyright = platform::from_utf8(args.copyright);
    options.info.source = args.source;
    if (args.date) {
        options.info.year = args.date->year;
        options.info.month = args.date->month;
        options.info.day = args.date->day;
    }

    Progress progress;
    // Holds `progress` by reference, so `progress` is declared first and outlives it.
    const trvc::ProgressFn report = [&](const char* phase, std::uint64_t done) {
        progress.show(phase, done);
    };
    if (!args.atlas.empty()) {
        return run_atlas(args, options, report, progress);
    }
    trvc::SourceData data;
    std::string error;
    trvc::ReadOptions read;
    read.node_index = args.node_index;
    // On failure the progress line is ended before the error is printed.
    if (!trvc::read_osm(args.input, data, error, report, read)) {
        progress.finish();
        std::fprintf(stderr, "trvc: cannot read %s: %s\n", args.input.c_str(), error.c_str());
        return 1;
    }
    const trvc::CompileResult result = trvc::compile_map(data, options, report);
    progress.finish();
    if (!result.ok) {
        // Too much data for one file has its own message, because an atlas can still hold the same
        // input.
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
    // Saving comes after the compile has succeeded, so a failed read or compile leaves an existing
    // output file as it was.
    if (!map::writer::save_map_file(args.output, result.bytes)) {
        std::fprintf(stderr, "trvc: cannot write %s\n", args.output.c_str());
        return 1;
    }
    std::size_t objects = 0;
    // The count printed is the sum over all levels.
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
