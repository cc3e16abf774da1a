// tarvo-nmea: tools for the receiver's NMEA-0183 stream.
//   tarvo-nmea parse LOG
//   tarvo-nmea replay LOG [--baud 4800] [--loop]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "parse_command.h"
#include "replay_command.h"

namespace {

int usage() {
    std::fputs(
        "usage: tarvo-nmea parse LOG\n"
        "       tarvo-nmea replay LOG [--baud 4800|9600] [--loop]\n"
        "       tarvo-nmea simulate MAP --from LAT,LON --to LAT,LON [--speed KMH]\n"
        "Lines of LOG that begin with '#' are notes, not receiver data, and are skipped.\n",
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
    if (command == "parse" && argc == 3) {
        return tarvo::nmea_tool::run_parse(log);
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
        std::fputs("tarvo-nmea: simulate needs the road routing, which this build lacks\n", stderr);
        return 1;
    }
    return usage();
}
