#pragma once

// tarvo-nmea replay LOG [--baud 4800] [--loop]: a pseudo-terminal that
// plays a recorded log at the pace of a serial line.

#include <cstdint>
#include <string>

namespace tarvo::nmea_tool {

int run_replay(const std::string& path, std::uint32_t baud, bool loop);

}  // namespace tarvo::nmea_tool
