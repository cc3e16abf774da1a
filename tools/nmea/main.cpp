// tarvo-nmea: tools for the receiver's NMEA-0183 stream.
//   tarvo-nmea parse [--all-talkers] LOG|gpsd://HOST[:PORT] [--fixes N]
//   tarvo-nmea replay LOG [--baud 4800] [--loop]
//   tarvo-nmea simulate MAP --from LAT,LON --to LAT,LON [--speed KMH]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "parse_command.h"
#include "replay_command.h"
#include "simulate_command.h"

namespace {

// "LAT,LON" in degrees.
bool parse_position(const char* text, tarvo::nmea_tool::Position& at) {
    char rest = 0;
    return std::sscanf(text, "%lf,%lf%c", &at.latitude, &at.longitude, &rest) == 2 &&
           std::fabs(at.latitude) <= 90 && std::fabs(at.longitude) <= 180;
}

int usage() {
    std::fputs(
        "usage: tarvo-nmea parse [--all-talkers] LOG|gpsd://HOST[:PORT] [--fixes N]\n"
        "       tarvo-nmea replay LOG [--baud 4800|9600] [--loop]\n"
        "       tarvo-nmea simulate MAP --from LAT,LON --to LAT,LON [--speed KMH]\n"
        "Lines of LOG that begin with '#' are notes, not receiver data, and are skipped.\n"
        "gpsd://HOST[:PORT] (port 2947 when left out) reads a gpsd daemon's receivers live.\n"
        "--all-talkers reads every satellite system's sentences (GN, GL, GA, GB, BD, GQ),\n"
        "as the program does with the setting AcceptAllTalkers on.\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return usage();
    }
    const std::string command = argv[1];
    const std::string log = argv[2];
    if (command == "parse") {
        // Options before or after the source.
        tarvo::nmea_tool::ParseOptions options;
        std::string source;
        for (int i = 2; i < argc; ++i) {
            char* end = nullptr;
            if (std::strcmp(argv[i], "--fixes") == 0 && i + 1 < argc) {
                options.fixes = std::strtoll(argv[++i], &end, 10);
                if (*end != 0 || *options.fixes < 1) {
                    std::fputs("tarvo-nmea: --fixes takes a count of 1 or more\n", stderr);
                    return 2;
                }
            } else if (std::strcmp(argv[i], "--all-talkers") == 0) {
                options.all_talkers = true;
            } else if (source.empty() && argv[i][0] != '-') {
                source = argv[i];
            } else {
                return usage();
            }
        }
        return source.empty() ? usage() : tarvo::nmea_tool::run_parse(source, options);
    }
    if (command == "replay") {
        std::uint32_t baud = 4800;
        bool loop = false;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--loop") == 0) {
                loop = true;
            } else if (std::strcmp(argv[i], "--baud") == 0 && i + 1 < argc) {
                baud = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
                if (baud != 4800 && baud != 9600) {
                    std::fputs("tarvo-nmea: --baud takes 4800 or 9600\n", stderr);
                    return 2;
                }
            } else {
                return usage();
            }
        }
        return tarvo::nmea_tool::run_replay(log, baud, loop);
    }
    if (command == "simulate") {
        tarvo::nmea_tool::Position from, to;
        bool have_from = false, have_to = false;
        double speed = 50;
        for (int i = 3; i + 1 < argc; i += 2) {
            const std::string option = argv[i];
            if (option == "--from") {
                have_from = parse_position(argv[i + 1], from);
            } else if (option == "--to") {
                have_to = parse_position(argv[i + 1], to);
            } else if (option == "--speed") {
                speed = std::strtod(argv[i + 1], nullptr);
            } else {
                return usage();
            }
        }
        if (!have_from || !have_to || (argc - 3) % 2 != 0 || !(speed > 0 && speed < 1000)) {
            return usage();
        }
        return tarvo::nmea_tool::run_simulate(log, from, to, speed);
    }
    return usage();
}
