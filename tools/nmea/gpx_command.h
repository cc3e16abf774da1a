#pragma once

// tarvo-nmea gpx [--all-talkers] LOG -o TRACK.gpx: a receiver log (the
// program's "gps_log.txt") or an NMEA capture turned into a GPX track with
// the program's own parser and epochs, as the program records it: a point
// for every fix with a position, a new segment where the position came back
// after fixes without one. The file appears under its name only once it is
// complete.

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::nmea_tool {

struct GpxOptions {
    bool all_talkers = false;
};

int run_gpx(const std::string& log, const std::string& track, const GpxOptions& options = {});

// The receiver bytes of a log: for the program's receiver log (UTF-16 with
// its byte-order mark) the blocks of its "received" lines with their escapes
// undone, for a capture its lines without the '#' notes.
std::vector<std::string> receiver_blocks(std::string_view content);

}  // namespace tarvo::nmea_tool
