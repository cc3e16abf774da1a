// tarvo-nmea: tools for the receiver's NMEA-0183 stream.
//   tarvo-nmea parse [--all-talkers] LOG|gpsd://HOST[:PORT] [--fixes N]
//   tarvo-nmea replay LOG [--baud 4800] [--loop]
//   tarvo-nmea simulate MAP --from LAT,LON --to LAT,LON [--speed KMH]
//   tarvo-nmea gpx [--all-talkers] LOG -o TRACK.gpx

#include <climits>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/option_table.h"
#include "gpx_command.h"
#include "parse_command.h"
#include "replay_command.h"
#include "simulate_command.h"

namespace {

using namespace tarvo;
using Args = std::span<const std::string_view>;

constexpr const char* k_usage =
    "usage: tarvo-nmea parse [--all-talkers] LOG|gpsd://HOST[:PORT] [--fixes N]\n"
    "       tarvo-nmea replay LOG [--baud 4800|9600] [--loop]\n"
    "       tarvo-nmea simulate MAP --from LAT,LON --to LAT,LON [--speed KMH]\n"
    "       tarvo-nmea gpx [--all-talkers] LOG -o TRACK.gpx\n"
    "Lines of LOG that begin with '#' are notes, not receiver data, and are skipped.\n"
    "gpsd://HOST[:PORT] (port 2947 when left out) reads a gpsd daemon's receivers live.\n"
    "--all-talkers reads every satellite system's sentences (GN, GL, GA, GB, BD, GQ),\n"
    "as the program does with the setting AcceptAllTalkers on.\n";

// Shared by the four commands. The tables refer to the caller's local variables, so a successful
// read has already filled them; on false the caller returns k_bad_usage without running anything.
bool read_command_line(Args args, std::span<const tools::Option> options,
                       std::span<const tools::Argument> arguments) {
    return tools::CommandLine{"tarvo-nmea", k_usage, options, arguments}.read(args);
}

int parse(Args args) {
    // `fixes` stays unset without --fixes, and the run then has no limit; a count of 0 is refused
    // by the range below.
    nmea_tool::ParseOptions options;
    std::string source;
    const tools::Option table[] = {
        tools::Option::flag("--all-talkers", options.all_talkers),
        tools::Option::whole("--fixes", options.fixes, 1, LLONG_MAX).wants("a count of 1 or more"),
    };
    const tools::Argument arguments[] = {{"LOG", source}};
    if (!read_command_line(args, table, arguments)) {
        return tools::k_bad_usage;
    }
    return nmea_tool::run_parse(source, options);
}

int replay(Args args) {
    std::string log;
    // The rate used when --baud is left out.
    std::uint32_t baud = 4800;
    bool loop = false;
    const tools::Option table[] = {
        tools::Option::custom("--baud", "4800 or 9600",
                              [&baud](std::string_view value) {
                                  long long n = 0;
                                  // The number is read into a long long and compared with the two
                                  // rates before it is narrowed, so the cast below cannot change
                                  // it: "9600" passes, "19200" is refused.
                                  if (!tools::Option::read_whole(value, n) ||
                                      (n != 4800 && n != 9600)) {
                                      return false;
                                  }
                                  baud = static_cast<std::uint32_t>(n);
                                  return true;
                              }),
        tools::Option::flag("--loop", loop),
    };
    const tools::Argument arguments[] = {{"LOG", log}};
    if (!read_command_line(args, table, arguments)) {
        return tools::k_bad_usage;
    }
    return nmea_tool::run_replay(log, baud, loop);
}

int simulate(Args args) {
    std::string map;
    tools::LatLon from;
    tools::LatLon to;
    // In km/h, used when --speed is left out.
    double speed = 50;
    // --from and --to are required, so both positions have been filled in once the command line is
    // accepted; --speed may be missing.
    const tools::Option table[] = {
        tools::Option::position("--from", from).required(),
        tools::Option::position("--to", to).required(),
        tools::Option::custom("--speed", "km/h above 0 and below 1000",
                              [&speed](std::string_view value) {
                                  double v = 0;
                                  // Both limits are excluded: 0.5 and 999 pass, 0 and 1000 do not.
                                  // `speed` is written only after the check, so a refused value
                                  // never reaches it.
                                  if (!tools::Option::read_number(value, v) || v <= 0 ||
                                      v >= 1000) {
                                      return false;
                                  }
                                  speed = v;
                                  return true;
                              }),
    };
    const tools::Argument arguments[] = {{"MAP", map}};
    if (!read_command_line(args, table, arguments)) {
        return tools::k_bad_usage;
    }
    // Both positions are passed latitude first.
    return nmea_tool::run_simulate(map, {from.latitude, from.longitude},
                                   {to.latitude, to.longitude}, speed);
}

// A receiver log or a capture as the GPX track the program would record.
int gpx(Args args) {
    nmea_tool::GpxOptions options;
    std::string log;
    std::string track;
    // Without -o the command line is refused, so run_gpx() always gets an output path from the
    // user and needs no default name.
    const tools::Option table[] = {
        tools::Option::flag("--all-talkers", options.all_talkers),
        tools::Option::text("-o", track).required(),
    };
    const tools::Argument arguments[] = {{"LOG", log}};
    if (!read_command_line(args, table, arguments)) {
        return tools::k_bad_usage;
    }
    return nmea_tool::run_gpx(log, track, options);
}

// Pairs the word typed on the command line with its function. A new command needs a row here and
// its own lines in k_usage, which is not built from this table.
constexpr tools::Subcommand k_commands[] = {
    {"parse", parse},
    {"replay", replay},
    {"simulate", simulate},
    {"gpx", gpx},
};

}  // namespace

int main(int argc, char** argv) {
    // Starts at 1 to leave out the program's name. The vector has to live until run_subcommand()
    // returns, because the commands receive only a span.
    const std::vector<std::string_view> args = tools::arguments_from(argc, argv, 1);
    return tools::run_subcommand(args, k_commands, k_usage);
}
