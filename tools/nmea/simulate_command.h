#pragma once

#include <string>

namespace tarvo::nmea_tool {

struct Position {
    double latitude = 0;
    double longitude = 0;
};

// Writes to standard output the NMEA-0183 a receiver would send while
// driving the road route from `from` to `to` at `speed_kmh`: one second of
// RMC, GGA, GSA and GSV sentences per fix, starting now (UTC). Answers 0, or
// 1 when the map cannot be opened or has no route between the positions.
int run_simulate(const std::string& map_path, Position from, Position to, double speed_kmh);

}  // namespace tarvo::nmea_tool
